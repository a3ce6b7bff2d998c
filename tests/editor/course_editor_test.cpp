/*
 * Drives the course editor through its public calls and judges the result mostly by the text
 * writeLevel makes of the course. The long table of edits runs on one course, each row starting
 * from what the rows above left, and the main test then walks the whole history back and forward
 * again. The shorter tests cover what the text does not show: how calls are grouped into steps,
 * which object is selected, how much memory the history takes, and where a problem is reported.
 * Objects are addressed by kind and index, so a reference holds only until an edit shifts the
 * list.
 */
#include "editor/course_editor.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "content/course_writer.hpp"

namespace editortest {
namespace {

using engine::Vec3;
using game::content::PropKind;
using game::editor::CourseEditor;
using game::editor::ObjectKind;
using game::editor::ObjectRef;
using game::editor::Snap;
using game::editor::Tool;

// Splits a saved file into lines that can be compared by content alone. Indentation goes, and so
// does a trailing comma: adding an entry at the end of a list puts a comma after the entry before
// it, which would otherwise show up as a second changed line.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t first = line.find_first_not_of(' ');
    line = first == std::string::npos ? "" : line.substr(first);
    if (!line.empty() && line.back() == ',') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// What the saved file shows of a change: the lines between those the two texts share at
// their start and at their end, "-" those it lost, "+" those it gained.
std::vector<std::string> changedLines(const std::string& before, const std::string& after) {
  const std::vector<std::string> a = lines(before), b = lines(after);
  // The shared start is measured first, and the shared end may only use lines the start has not
  // taken. Without that bound repeated lines would be counted twice: from "A" to "A, A" the start
  // takes one line, nothing is left of the old text for the end, and the result is a single "+A".
  // Everything between the two is listed, so two changes far apart would bring the unchanged lines
  // between them along as both "-" and "+".
  size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head &&
         a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
    ++tail;
  std::vector<std::string> out;
  for (size_t i = head; i < a.size() - tail; ++i) out.push_back("-" + a[i]);
  for (size_t i = head; i < b.size() - tail; ++i) out.push_back("+" + b[i]);
  return out;
}

// The index is the gate's place in the course order, so the same call can mean another gate after
// a reorder, an insertion or a removal.
ObjectRef gate(int i) {
  return {ObjectKind::Gate, i};
}
// The object placed latest of its kind, since a placed object goes to the end of its list. The
// kind needs at least one object; with none the index would be -1.
ObjectRef last(const CourseEditor& e, ObjectKind kind) {
  return {kind, game::editor::countOf(e.course(), kind) - 1};
}

// One row of the table. A row must make exactly one undo step, because the test undoes and redoes
// once per row and then expects the history to be at its end.
struct Edit {
  const char* what;
  std::function<void(CourseEditor&)> apply;
  std::vector<std::string> saved;  // the lines of the saved file it changes
};

// Each edit in turn on one course, from the blank one, with the lines it adds to the file.
const std::vector<Edit>& edits() {
  // Built once and handed out by reference, as the test indexes it again and again. Rows cannot be
  // moved or dropped alone, since later ones name objects and positions that earlier ones made.
  // The inserted gate, for example, depends on the reorder above it: halfway from (10, 96) to (0,
  // 60) is (5, 78), the grid makes that (6, 78), and the yaw is the heading between the two gates,
  // atan2(-10, -36) = -164.48 degrees.
  static const std::vector<Edit> table = {
      {"place a gate",
       [](CourseEditor& e) {
         // Positions go to a grid of 2 m: 3.1 / 2 = 1.55 rounds to 2 and gives 4, and 89.4 / 2 =
         // 44.7 rounds to 45 and gives 90. The blank course already has a gate at z = 60, so this
         // one gets index 1.
         e.place(Tool{ObjectKind::Gate}, {3.1f, 0, 89.4f});
       },
       {R"(+{"position": [4, 0, 90], "yaw": 0, "width": 12})"}},
      {"move it on the ground",
       [](CourseEditor& e) {
         e.moveTo(gate(1), {10.4f, 0, 96.7f});
       },
       {R"(-{"position": [4, 0, 90], "yaw": 0, "width": 12})",
        R"(+{"position": [10, 0, 96], "yaw": 0, "width": 12})"}},
      {"raise it",
       [](CourseEditor& e) { e.raise(gate(1), 0.5f); },
       {R"(-{"position": [10, 0, 96], "yaw": 0, "width": 12})",
        R"(+{"position": [10, 0.5, 96], "yaw": 0, "width": 12})"}},
      {"widen it",
       [](CourseEditor& e) { e.resize(gate(1), 0, 1.0f); },
       {R"(-{"position": [10, 0.5, 96], "yaw": 0, "width": 12})",
        R"(+{"position": [10, 0.5, 96], "yaw": 0, "width": 13})"}},
      {"turn it",
       [](CourseEditor& e) { e.turn(gate(1), 15.0f); },
       {R"(-{"position": [10, 0.5, 96], "yaw": 0, "width": 13})",
        R"(+{"position": [10, 0.5, 96], "yaw": 15, "width": 13})"}},
      {"put it first in the order",
       [](CourseEditor& e) { e.reorderGate(1, 0); },
       {R"(-{"position": [0, 0, 60], "yaw": 0, "width": 12})",
        R"(-{"position": [10, 0.5, 96], "yaw": 15, "width": 13})",
        R"(+{"position": [10, 0.5, 96], "yaw": 15, "width": 13})",
        R"(+{"position": [0, 0, 60], "yaw": 0, "width": 12})"}},
      {"insert a gate after the first",
       [](CourseEditor& e) { e.insertGateAfter(0); },
       {R"(+{"position": [6, 0, 78], "yaw": -164.48, "width": 12})"}},
      {"remove it",
       [](CourseEditor& e) { e.remove(gate(1)); },
       {R"(-{"position": [6, 0, 78], "yaw": -164.48, "width": 12})"}},
      {"move the spawn",
       [](CourseEditor& e) {
         // Halves round away from zero: 1 becomes 2 and -3 becomes -4. The height of 1.5 above the
         // ground is kept although the point given lies at 0.
         e.place(Tool{ObjectKind::Spawn}, {1, 0, -3});
       },
       {R"(-"spawn": {"position": [0, 1.5, 0], "yaw": 0})",
        R"(+"spawn": {"position": [2, 1.5, -4], "yaw": 0})"}},
      {"turn the spawn",
       [](CourseEditor& e) { e.turn({ObjectKind::Spawn}, -15.0f); },
       {R"(-"spawn": {"position": [2, 1.5, -4], "yaw": 0})",
        R"(+"spawn": {"position": [2, 1.5, -4], "yaw": -15})"}},
      {"move the end point, the finish with it",
       [](CourseEditor& e) {
         // The finish keeps its distance from the end point: it stood 6 m beyond at 126 and stands
         // 6 m beyond again at 146. Both changes belong to one step.
         e.moveTo({ObjectKind::EndPoint}, {0, 0, 140});
       },
       {R"(-"endPoint": [0, 0, 120])",
        R"(-"finish": {"position": [0, 2.5, 126], "size": [16, 5, 4], "yaw": 0})",
        R"(+"endPoint": [0, 0, 140])",
        R"(+"finish": {"position": [0, 2.5, 146], "size": [16, 5, 4], "yaw": 0})"}},
      {"move the finish",
       [](CourseEditor& e) {
         // Moving the finish by itself leaves the end point where it is, so only one line changes.
         // Its height stays at 2.5, half its size of 5, which keeps its foot on the ground.
         e.moveTo({ObjectKind::Finish}, {2, 0, 150});
       },
       {R"(-"finish": {"position": [0, 2.5, 146], "size": [16, 5, 4], "yaw": 0})",
        R"(+"finish": {"position": [2, 2.5, 150], "size": [16, 5, 4], "yaw": 0})"}},
      {"lengthen the finish",
       [](CourseEditor& e) { e.resize({ObjectKind::Finish}, 2, 1.0f); },
       {R"(-"finish": {"position": [2, 2.5, 150], "size": [16, 5, 4], "yaw": 0})",
        R"(+"finish": {"position": [2, 2.5, 150], "size": [16, 5, 5], "yaw": 0})"}},
      {"place a raised block",
       [](CourseEditor& e) {
         // The first entry of a list also brings the lines that open and close it. The yaw follows
         // the road beside the block: from the spawn at (2, -4) to the first gate at (10, 96) it
         // heads atan(8 / 100) = 4.57 degrees. The saved height is that of the top surface, 1 m up
         // for a block 1 m thick, which is why making it thicker afterwards leaves the position
         // alone.
         e.place(Tool{ObjectKind::Block}, {20, 0, 30});
       },
       {R"(+"roads": [)", R"(+{"position": [20, 1, 30], "size": [10, 1, 20], "yaw": 4.57})",
        R"(+])"}},
      {"make it higher",
       [](CourseEditor& e) { e.resize(last(e, ObjectKind::Block), 1, 1.0f); },
       {R"(-{"position": [20, 1, 30], "size": [10, 1, 20], "yaw": 4.57})",
        R"(+{"position": [20, 1, 30], "size": [10, 2, 20], "yaw": 4.57})"}},
      {"raise its top",
       [](CourseEditor& e) { e.raise(last(e, ObjectKind::Block), 1.0f); },
       {R"(-{"position": [20, 1, 30], "size": [10, 2, 20], "yaw": 4.57})",
        R"(+{"position": [20, 2, 30], "size": [10, 2, 20], "yaw": 4.57})"}},
      {"place a ramp",
       [](CourseEditor& e) {
         // Unlike the block, a ramp is saved at the height of the ground it was placed on, with
         // its rise of 1.6 in the size.
         e.place(Tool{ObjectKind::Ramp}, {0, 0, 30});
       },
       {R"(+"ramps": [)", R"(+{"position": [0, 0, 30], "size": [10, 1.6, 10], "yaw": 4.57})",
        R"(+])"}},
      {"place water",
       [](CourseEditor& e) {
         e.place(Tool{ObjectKind::Water}, {-30, 0, 40});
       },
       {R"(+"failZones": [)",
        R"(+{"position": [-30, 0.25, 40], "size": [20, 1.3, 20], "yaw": 4.57})", R"(+])"}},
      {"place lava",
       [](CourseEditor& e) {
         // The yaw is close to 0 here and not 4.57 as for the water at z = 40, because this spot
         // lies abreast of the leg from the second gate at (0, 60) to the end point at (0, 140).
         e.place(Tool{ObjectKind::Lava}, {-30, 0, 80});
       },
       {R"(+"crashZones": [)",
        R"(+{"position": [-30, 0.25, 80], "size": [20, 1, 20], "yaw": -0.02})", R"(+])"}},
      {"widen the lava",
       [](CourseEditor& e) { e.resize(last(e, ObjectKind::Lava), 0, -1.0f); },
       {R"(-{"position": [-30, 0.25, 80], "size": [20, 1, 20], "yaw": -0.02})",
        R"(+{"position": [-30, 0.25, 80], "size": [19, 1, 20], "yaw": -0.02})"}},
      {"place a ball",
       [](CourseEditor& e) {
         e.place(Tool{ObjectKind::Ball}, {6, 0, 20});
       },
       {R"(+"balls": [)", R"(+[6, 0, 20])", R"(+])"}},
      {"place a coin",
       [](CourseEditor& e) {
         e.place(Tool{ObjectKind::Coin}, {-2, 0, 20});
       },
       {R"(+"coins": [)", R"(+[-2, 0, 20])", R"(+])"}},
      {"place a crate",
       [](CourseEditor& e) {
         e.place(Tool{ObjectKind::Crate}, {-6, 0, 20});
       },
       {R"(+"breakBoxes": [)", R"(+[-6, 0, 20])", R"(+])"}},
      {"place a crate on the raised block",
       [](CourseEditor& e) {
         // The point is given at ground level, yet the crate lands on the block, whose top the row
         // "raise its top" brought to 2. The grid takes (21, 31) to (22, 32), still within the
         // block's 10 by 20 m.
         e.place(Tool{ObjectKind::Crate}, {21, 0, 31});
       },
       {R"(+[22, 2, 32])"}},
      {"place a football",
       [](CourseEditor& e) {
         // The list of props is new here, so its opening and closing lines show as well. Each prop
         // after this one adds a single line, whatever its tag, because they share one list.
         e.place(Tool{ObjectKind::Prop, PropKind::Football}, {8, 0, 40});
       },
       {R"(+"props": [)", R"(+{"tag": "football", "position": [8, 0, 40]})", R"(+])"}},
      {"place a card",
       [](CourseEditor& e) {
         e.place(Tool{ObjectKind::Prop, PropKind::Card}, {8, 0, 44});
       },
       {R"(+{"tag": "card", "position": [8, 0, 44]})"}},
      {"place cards",
       [](CourseEditor& e) {
         e.place(Tool{ObjectKind::Prop, PropKind::Cards}, {8, 0, 48});
       },
       {R"(+{"tag": "cards", "position": [8, 0, 48]})"}},
      {"place a bottle",
       [](CourseEditor& e) {
         e.place(Tool{ObjectKind::Prop, PropKind::Bottle}, {8, 0, 52});
       },
       {R"(+{"tag": "bottle", "position": [8, 0, 52]})"}},
      {"place a cone",
       [](CourseEditor& e) {
         e.place(Tool{ObjectKind::Prop, PropKind::Vlc}, {8, 0, 56});
       },
       {R"(+{"tag": "vlc", "position": [8, 0, 56]})"}},
      {"place a target",
       [](CourseEditor& e) {
         e.place(Tool{ObjectKind::Prop, PropKind::Target}, {8, 0, 60});
       },
       {R"(+{"tag": "target", "position": [8, 0, 60]})"}},
      {"place a pipe",
       [](CourseEditor& e) {
         // The copy made in the next row stands 4 m to the side, at x = 12, so that the two solid
         // props do not share a spot.
         e.place(Tool{ObjectKind::Prop, PropKind::Pipe}, {8, 0, 64});
       },
       {R"(+{"tag": "pipe", "position": [8, 0, 64]})"}},
      {"duplicate the pipe",
       [](CourseEditor& e) { e.duplicate(last(e, ObjectKind::Prop)); },
       {R"(+{"tag": "pipe", "position": [12, 0, 64]})"}},
      {"place a balloon gate",
       [](CourseEditor& e) {
         // The balloon hangs 7.5 m above the gate's position and is saved as a point of its own,
         // so a copy has to shift both: 10 m along x for the gate and for its balloon. Names must
         // differ too, hence c2b2 after c1b1.
         e.place(Tool{ObjectKind::BalloonGate}, {0, 0, 100});
       },
       {R"(+"balloonGates": [)",
        R"(+{"name": "c1b1", "position": [0, 0, 100], "yaw": 0, "balloon": [0, 7.5, 100]})",
        R"(+])"}},
      {"duplicate it, under the next name",
       [](CourseEditor& e) { e.duplicate(last(e, ObjectKind::BalloonGate)); },
       {R"(+{"name": "c2b2", "position": [10, 0, 100], "yaw": 0, "balloon": [10, 7.5, 100]})"}},
      {"place barrels",
       [](CourseEditor& e) {
         // The barrels are saved as world positions, not relative to their zone. Turning the zone
         // by 90 degrees therefore has to carry them round its centre: the one 4.98 m to the left,
         // at (-4.98, 110), goes to (0, 114.98), and the other to (0, 105.02). The size of the
         // zone stays as it is, since the yaw tells how it lies.
         e.place(Tool{ObjectKind::Barrels}, {0, 0, 110});
       },
       {R"(+"barrels": [)",
        R"(+{"zone": {"position": [0, 2, 110], "size": [14, 4, 4], "yaw": 0}, "barrels": [[-4.98, 5.2, 110], [4.98, 5.2, 110]]})",
        R"(+])"}},
      {"turn them",
       [](CourseEditor& e) { e.turn(last(e, ObjectKind::Barrels), 90.0f); },
       {R"(-{"zone": {"position": [0, 2, 110], "size": [14, 4, 4], "yaw": 0}, "barrels": [[-4.98, 5.2, 110], [4.98, 5.2, 110]]})",
        R"(+{"zone": {"position": [0, 2, 110], "size": [14, 4, 4], "yaw": 90}, "barrels": [[0, 5.2, 114.98], [0, 5.2, 105.02]]})"}},
      {"place a next target",
       [](CourseEditor& e) {
         e.place(Tool{ObjectKind::NextTarget}, {0, 0, 50});
       },
       {R"(+"nextTargets": [)", R"(+[0, 0, 50])", R"(+])"}},
      {"place a free-mode box",
       [](CourseEditor& e) {
         e.place(Tool{ObjectKind::FreeModeBox}, {-8, 0, 10});
       },
       {R"(+"freeModeBoxes": [)", R"(+[-8, 0, 10])", R"(+])"}},
      {"place a truck",
       [](CourseEditor& e) {
         // A new truck gets a closed rectangle of 25 by 40 m, with the point given as its first
         // waypoint and its start.
         e.place(Tool{ObjectKind::Truck}, {60, 0, 0});
       },
       {R"(+"traffic": [)",
        R"(+{"route": [[60, 0, 0], [60, 0, 40], [85, 0, 40], [85, 0, 0]], "start": 0, "speedLimit": 10})",
        R"(+])"}},
      {"move one of its waypoints",
       [](CourseEditor& e) {
         // The third value of the reference picks a waypoint. Without it the reference means the
         // whole truck, as in the rows on speed and on moving the route.
         e.moveTo({ObjectKind::Truck, 0, 2}, {90, 0, 50});
       },
       {R"(-{"route": [[60, 0, 0], [60, 0, 40], [85, 0, 40], [85, 0, 0]], "start": 0, "speedLimit": 10})",
        R"(+{"route": [[60, 0, 0], [60, 0, 40], [90, 0, 50], [85, 0, 0]], "start": 0, "speedLimit": 10})"}},
      {"add a waypoint after it",
       [](CourseEditor& e) {
         // The new waypoint goes halfway to the next one: between (90, 50) and (85, 0) that is
         // (87.5, 25). It is not put on the grid.
         e.addWaypoint({ObjectKind::Truck, 0, 2});
       },
       {R"(-{"route": [[60, 0, 0], [60, 0, 40], [90, 0, 50], [85, 0, 0]], "start": 0, "speedLimit": 10})",
        R"(+{"route": [[60, 0, 0], [60, 0, 40], [90, 0, 50], [87.5, 0, 25], [85, 0, 0]], "start": 0, "speedLimit": 10})"}},
      {"start the truck there",
       [](CourseEditor& e) {
         e.setTruckStart({ObjectKind::Truck, 0, 3});
       },
       {R"(-{"route": [[60, 0, 0], [60, 0, 40], [90, 0, 50], [87.5, 0, 25], [85, 0, 0]], "start": 0, "speedLimit": 10})",
        R"(+{"route": [[60, 0, 0], [60, 0, 40], [90, 0, 50], [87.5, 0, 25], [85, 0, 0]], "start": 3, "speedLimit": 10})"}},
      {"speed it up",
       [](CourseEditor& e) {
         e.changeTruckSpeed({ObjectKind::Truck, 0}, 2.0f);
       },
       {R"(-{"route": [[60, 0, 0], [60, 0, 40], [90, 0, 50], [87.5, 0, 25], [85, 0, 0]], "start": 3, "speedLimit": 10})",
        R"(+{"route": [[60, 0, 0], [60, 0, 40], [90, 0, 50], [87.5, 0, 25], [85, 0, 0]], "start": 3, "speedLimit": 12})"}},
      {"remove a waypoint",
       [](CourseEditor& e) {
         // Start is an index into the route, so removing a waypoint before it must lower it by
         // one. It goes from 3 to 2 and still means the waypoint at (87.5, 25).
         e.remove({ObjectKind::Truck, 0, 1});
       },
       {R"(-{"route": [[60, 0, 0], [60, 0, 40], [90, 0, 50], [87.5, 0, 25], [85, 0, 0]], "start": 3, "speedLimit": 12})",
        R"(+{"route": [[60, 0, 0], [90, 0, 50], [87.5, 0, 25], [85, 0, 0]], "start": 2, "speedLimit": 12})"}},
      {"move the whole truck",
       [](CourseEditor& e) {
         // The shift is rounded to the grid, not the waypoints, so the route keeps its shape. The
         // mean of the four waypoints is (80.625, 18.75); from there to (80, 100) is (-0.625,
         // 81.25), which rounds to (0, 82), and every waypoint moves by that.
         e.moveTo({ObjectKind::Truck, 0}, {80, 0, 100});
       },
       {R"(-{"route": [[60, 0, 0], [90, 0, 50], [87.5, 0, 25], [85, 0, 0]], "start": 2, "speedLimit": 12})",
        R"(+{"route": [[60, 0, 82], [90, 0, 132], [87.5, 0, 107], [85, 0, 82]], "start": 2, "speedLimit": 12})"}},
      {"snap a coin to the road's quarter",
       [](CourseEditor& e) {
         // The road here is 10 m wide and heads 4.57 degrees. The point given lies about 7.2 m
         // left of its centre line and is brought to 5 m, the road's edge. Setting the snap makes
         // no undo step, and it is put back so that it does not carry over to later edits.
         e.snap = Snap::Road;
         e.moveTo({ObjectKind::Coin, 0}, {-2.2f, 0, 33.3f});
         e.snap = Snap::Grid;
       },
       {R"(-[-2, 0, 20])", R"(+[-0.05, 0, 33.13])"}},
      {"rename the course",
       [](CourseEditor& e) { e.rename("Jumps & \"Bends\""); },
       {R"(-"name": "New course")", R"(+"name": "Jumps & \"Bends\"")"}},
      {"set the time limit",
       [](CourseEditor& e) { e.setTimeLimit(75.0f); },
       {R"(-"timeLimit": 60)", R"(+"timeLimit": 75)"}},
      {"set medal times",
       [](CourseEditor& e) {
         // The blank course has no medal times and its file no line for them, so this adds a line
         // and takes none away.
         e.setMedals({30, 40, 55});
       },
       {R"(+"medals": {"gold": 30, "silver": 40, "bronze": 55})"}},
      {"set it in the snow",
       [](CourseEditor& e) { e.setSetting(game::content::SettingKind::Snow); },
       {R"(-"setting": {"name": "meadow", "seed": 1})",
        R"(+"setting": {"name": "snow", "seed": 1})"}},
      {"scatter its scenery anew",
       [](CourseEditor& e) { e.setSeed(4242); },
       {R"(-"setting": {"name": "snow", "seed": 1})",
        R"(+"setting": {"name": "snow", "seed": 4242})"}},
      {"widen the road",
       [](CourseEditor& e) { e.setRoadWidth(14.0f); },
       {R"(-"road": {"width": 10})", R"(+"road": {"width": 14})"}},
      {"remove the ball",
       [](CourseEditor& e) {
         // This was the only ball. An empty list is not written at all, so its opening and closing
         // lines go with it.
         e.remove({ObjectKind::Ball, 0});
       },
       {R"(-"balls": [)", R"(-[6, 0, 20])", R"(-])"}},
  };
  return table;
}

TEST(CourseEditor, EveryEditAndItsUndoAsTheSavedFileShowsThem) {
  CourseEditor editor;
  // Holds one text more than there are edits: texts[i] is the file before edit i and texts[i + 1]
  // the file after it. Undoing edit i must therefore give texts[i], and redoing it texts[i + 1].
  std::vector<std::string> texts = {game::content::writeLevel(editor.course())};
  for (const Edit& edit : edits()) {
    edit.apply(editor);
    texts.push_back(game::content::writeLevel(editor.course()));
    const auto added = changedLines(texts[texts.size() - 2], texts.back());
    EXPECT_EQ(added, edit.saved) << edit.what;
  }
  for (size_t i = edits().size(); i-- > 0;) {
    ASSERT_TRUE(editor.undo()) << edits()[i].what;
    EXPECT_EQ(game::content::writeLevel(editor.course()), texts[i]) << "undo " << edits()[i].what;
  }
  // Fails if some edit made more than one step, as a step would then be left over.
  EXPECT_FALSE(editor.undo());
  for (size_t i = 0; i < edits().size(); ++i) {
    ASSERT_TRUE(editor.redo()) << edits()[i].what;
    EXPECT_EQ(game::content::writeLevel(editor.course()), texts[i + 1])
        << "redo " << edits()[i].what;
  }
  EXPECT_FALSE(editor.redo());
}

}  // namespace
}  // namespace editortest

namespace editortest {
namespace {

TEST(CourseEditor, ADragIsOneStepAndAnEditThatChangesNothingIsNone) {
  CourseEditor editor;
  const std::string start = game::content::writeLevel(editor.course());
  editor.beginGesture();
  // The gate passes through many grid positions on its way to z = 80, but between the begin and
  // the end of the gesture they all count as one step, and the single undo below takes it back to
  // where the drag began.
  for (int i = 1; i <= 20; ++i) editor.moveTo(gate(0), {0.0f, 0.0f, 60.0f + i});
  editor.endGesture();
  EXPECT_EQ(editor.steps(), 1u);
  EXPECT_FLOAT_EQ(editor.course().gates[0].position.z, 80.0f);
  // 80.2 goes back to 80, where the gate already is. A call that changes nothing returns false and
  // must leave the step count at 1.
  EXPECT_FALSE(editor.moveTo(gate(0), {0.0f, 0.0f, 80.2f}));  // the grid holds it where it is
  EXPECT_FALSE(editor.turn({ObjectKind::EndPoint}, 15.0f));    // an end point has no heading
  EXPECT_FALSE(editor.remove({ObjectKind::Spawn}));
  EXPECT_EQ(editor.steps(), 1u);
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(game::content::writeLevel(editor.course()), start);
  // A new edit after an undo leaves nothing to redo.
  editor.raise(gate(0), 1.0f);
  EXPECT_FALSE(editor.canRedo());
}

TEST(CourseEditor, UndoBringsBackTheSelectionOfItsStep) {
  CourseEditor editor;
  const ObjectRef coin = editor.place(Tool{ObjectKind::Coin}, {4, 0, 10});
  EXPECT_EQ(editor.selection(), coin);
  // Removing the selected object clears the selection, since the reference would point at nothing.
  // The undo has to restore the selection along with the coin.
  editor.remove(coin);
  EXPECT_FALSE(editor.selection());
  editor.undo();
  EXPECT_EQ(editor.selection(), coin);
  editor.undo();
  EXPECT_FALSE(editor.selection());  // the coin is gone again, and the selection with it
}

TEST(CourseEditor, TheHistoryHasNoLimitAndStaysSmall) {
  const std::string content = GATECRASH_TEST_CONTENT_DIR;
  CourseEditor editor(game::content::loadLevel(content + "/levels/level10.json",
                                               game::content::loadPlaces(content + "/places.json")));
  const std::string start = game::content::writeLevel(editor.course());
  constexpr int kEdits = 200;
  // Goes round the first 20 coins, so the level needs at least that many. The target moves on by 1
  // m per edit, so a coin is 20 m further on each time its turn comes, and no edit is dropped as
  // changing nothing.
  for (int i = 0; i < kEdits; ++i) editor.moveTo({ObjectKind::Coin, i % 20}, {0, 0, 10.0f + i});
  EXPECT_EQ(editor.steps(), static_cast<size_t>(kEdits));
  // Each step keeps the course packed: a couple of kilobytes for the largest level.
  EXPECT_LT(editor.historyBytes() / kEdits, 4096u);
  while (editor.undo()) {
  }
  // The loop above ends only when undo returns false, so this compares the state at the very
  // bottom of the history.
  EXPECT_EQ(game::content::writeLevel(editor.course()), start);
}

// Every check the loader makes of a course's values, each shown at the object it names.
TEST(CourseEditor, EachLoaderProblemIsShownAtItsObject) {
  using game::content::LevelCourse;
  // The place is empty when a problem belongs to the course as a whole, such as its gates or medal
  // times, and not to one object.
  struct Case {
    const char* what;
    std::function<void(CourseEditor&)> make;
    std::optional<ObjectRef> at;
    const char* says;
  };
  const Case cases[] = {
      {"no gate", [](CourseEditor& e) { e.remove(gate(0)); }, std::nullopt,
       "gates: expected at least one gate"},
      {"too many gates",
       [](CourseEditor& e) {
         // With the gate the blank course starts with, these 32 make 33, one over the limit.
         for (int i = 0; i < 32; ++i) e.place(Tool{ObjectKind::Gate}, {0, 0, 100.0f + 4 * i});
       },
       std::nullopt, "gates: expected at most 32 entries"},
      {"two props in one spot",
       [](CourseEditor& e) {
         e.place(Tool{ObjectKind::Prop, PropKind::Bottle}, {10, 0, 10});
         e.place(Tool{ObjectKind::Crate}, {20, 0, 20});
         // The crate is already there when the bottle is moved onto it.
         e.moveTo({ObjectKind::Prop, 0}, {20, 0, 20});
       },
       ObjectRef{ObjectKind::Prop, 0}, "props[0].position: expected a solid prop at least 1 m"},
      {"a ball on a crate",
       [](CourseEditor& e) {
         e.place(Tool{ObjectKind::Ball}, {30, 0, 30});
         e.place(Tool{ObjectKind::Crate}, {30, 0, 30});
       },
       ObjectRef{ObjectKind::Crate, 0}, "breakBoxes[0]: expected a solid prop"},
      {"barrels dropped on a prop",
       [](CourseEditor& e) {
         e.place(Tool{ObjectKind::Barrels}, {0, 0, 40});
         // The grid puts the box at x = 4, because 4.98 / 2 = 2.49 rounds down to 2. Raised to 5.2
         // it is 0.98 m from the second barrel at (4.98, 5.2, 40), just inside the 1 m limit. The
         // problem is reported at the barrels although the box came last.
         e.place(Tool{ObjectKind::FreeModeBox}, {4.98f, 0, 40});
         e.raise({ObjectKind::FreeModeBox, 0}, 5.2f);
       },
       ObjectRef{ObjectKind::Barrels, 0}, "barrels[0].barrels[1]: expected a solid prop"},
      {"a waypoint on another",
       [](CourseEditor& e) {
         e.place(Tool{ObjectKind::Truck}, {100, 0, 0});
         // Waypoint 1 is at (100, 40), so this leaves 2 m between them where 5 are needed.
         e.moveTo({ObjectKind::Truck, 0, 2}, {100, 0, 42});
       },
       ObjectRef{ObjectKind::Truck, 0, 2}, "traffic[0].route[2]: expected a waypoint at least 5 m"},
      {"two trucks starting together",
       [](CourseEditor& e) {
         e.place(Tool{ObjectKind::Truck}, {100, 0, 0});
         e.place(Tool{ObjectKind::Truck}, {104, 0, 200});
         // The second truck is placed far off first, and then only its start waypoint is moved, to
         // about 4.5 m from the start of the first truck.
         e.moveTo({ObjectKind::Truck, 1, 0}, {104, 0, 2});
       },
       ObjectRef{ObjectKind::Truck, 1, 0}, "traffic[1].start: expected a truck's start"},
      {"a route of two waypoints",
       [](CourseEditor& e) {
         e.place(Tool{ObjectKind::Truck}, {100, 0, 0});
         // The last waypoint goes first, so the index of the other one does not shift.
         e.remove({ObjectKind::Truck, 0, 3});
         e.remove({ObjectKind::Truck, 0, 2});
       },
       ObjectRef{ObjectKind::Truck, 0}, "traffic[0].route: expected at least 3 waypoints"},
      {"six balloon gates",
       [](CourseEditor& e) {
         // Five gates pass and the sixth, index 5, is the one reported.
         for (int i = 0; i < 6; ++i) e.place(Tool{ObjectKind::BalloonGate}, {40, 0, 20.0f * i});
       },
       ObjectRef{ObjectKind::BalloonGate, 5}, "balloonGates[5].name: expected a balloon gate name"},
      {"silver before gold", [](CourseEditor& e) { e.setMedals({50, 40, 60}); }, std::nullopt,
       "medals: expected gold faster than silver"},
      {"a gold time only", [](CourseEditor& e) { e.setMedals({50, 0, 0}); }, std::nullopt,
       "medals.silver: expected a number above 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CourseEditor editor;
    // The blank course has to load without a problem, or the one found below might not come from
    // the case.
    EXPECT_TRUE(editor.problems().empty());
    c.make(editor);
    ASSERT_FALSE(editor.problems().empty());
    const game::editor::Problem& p = editor.problems().front();
    EXPECT_EQ(p.at, c.at);
    // Only the beginning is compared, as the message goes on after it. Further problems may follow
    // the first one.
    EXPECT_THAT(p.text, testing::StartsWith(c.says));
  }
}

}  // namespace
}  // namespace editortest
