/*
 * Builds the records scene: a scrolling list of courses, a detail panel with a row for each
 * vehicle, bars at the top and the foot, and a delete dialog, an import panel and a loading panel.
 * The widgets come first. Then a RecordsScreen on an object of its own is given those it works
 * with, and last the buttons are bound to its methods, with an index where several share one.
 * Courses and vehicles keep the order of the vectors passed in, so an index means the same to a
 * button and to the screen.
 */
#include "scenes/records_scene.hpp"

#include "engine/audio.hpp"
#include "engine/widgets.hpp"
#include "gameplay/modal_panel.hpp"
#include "menus/multires.hpp"
#include "replays/records_screen.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/ui_builders.hpp"

namespace game::scenes {

namespace {

using engine::Key;
using engine::SceneObject;
using ui::button;
using ui::label;
using ui::widget;

constexpr float kCourseStep = 44.0f;
// Six vehicles fit: the sixth row starts at 46 + 49 * 5 = 291 and ends at 336, in a detail panel
// 340 high.
constexpr float kRowStep = 49.0f;
// Fixed, whatever the number of files. The sixth row ends at 90 + 40 * 5 + 36 = 326, just above
// the progress strip at 330.
constexpr size_t kFileRows = 6;
constexpr float kFileStep = 40.0f;

engine::Label& leftLabel(engine::Runtime& rt, const std::string& name, SceneObject& parent,
                         engine::Rect rect, float size) {
  auto& l = label(rt, name, parent, rect, "", size);
  l.align = engine::Align::Left;
  return l;
}

engine::Button& smallButton(engine::Runtime& rt, const std::string& name, SceneObject& parent,
                            engine::Rect rect, const std::string& text) {
  auto& b = button(rt, name, parent, rect, text);
  b.fontSize = 17.0f;
  return b;
}

// Makes the widgets but leaves the three buttons unbound, since no screen is known here;
// buildRecords binds them. `v` counts from 0 and the object's name from 1, so vehicle 0 is "Row1".
RecordsScreen::VehicleRow vehicleRow(engine::Runtime& rt, SceneObject& detail, size_t v) {
  auto& panel = widget<engine::Panel>(rt, "Row" + std::to_string(v + 1), &detail,
                                      {6, 46 + kRowStep * float(v), 598, 45});
  panel.color = {0.0f, 0.0f, 0.0f, 0.3f};
  SceneObject& row = panel.object();
  RecordsScreen::VehicleRow r;
  r.name = leftLabel(rt, "Name", row, {10, 0, 108, 26}, 18.0f);
  auto& time = label(rt, "Time", row, {118, 0, 90, 26}, "", 19.0f);
  time.align = engine::Align::Right;
  r.time = time;
  r.medal = label(rt, "Medal", row, {212, 0, 70, 26}, "", 16.0f);
  r.splits = leftLabel(rt, "Splits", row, {10, 25, 330, 18}, 13.0f);
  // The note spans x 118 to 592, the same stretch as the time, the medal and the buttons, so both
  // at once would overlap.
  auto& note = leftLabel(rt, "Note", row, {118, 0, 474, 45}, 15.0f);
  note.color = {0.8f, 0.83f, 0.9f, 1.0f};
  r.note = note;
  r.watch = smallButton(rt, "Watch", row, {346, 6, 78, 33}, "Watch");
  r.race = smallButton(rt, "Race", row, {430, 6, 78, 33}, "Race");
  auto& remove = smallButton(rt, "Delete", row, {514, 6, 78, 33}, "Delete");
  remove.color = ui::kQuiet;
  r.remove = remove;
  return r;
}

// Binds a press of `b` to `method(index)` of `screen`, named as `gatecrash tree` lists it.
void onPressAt(engine::Button& b, RecordsScreen& screen, void (RecordsScreen::*method)(size_t),
               const std::string& name, size_t index) {
  // Held as a Ref and tested at each press, so a button that outlives the screen does nothing. The
  // index is copied, as the loops that call this have ended by then.
  engine::Ref<RecordsScreen> target(screen);
  b.onClick = [target, method, index] {
    if (RecordsScreen* s = target.get()) (s->*method)(index);
  };
  // The button in "Row3" gives "RecordsScreen.Watch(2)": the handler shows the index from 0.
  b.handler = "RecordsScreen." + name + "(" + std::to_string(index) + ")";
}

}  // namespace

// Paths count from 1 where indexes count from 0: index 0 gives "Canvas/Courses/Course1". The names
// have to match those buildRecords gives its objects, and the index is not checked against the
// courses.
std::string recordsCoursePath(size_t index) {
  return "Canvas/Courses/Course" + std::to_string(index + 1);
}

// `part` is a name from vehicleRow: vehicle 1 and "Watch" give "Canvas/Detail/Row2/Watch".
std::string recordsRowPath(size_t vehicle, const std::string& part) {
  return "Canvas/Detail/Row" + std::to_string(vehicle + 1) + "/" + part;
}

// `row` is one of the six places in the import panel, 0 to 5; "Race" in the first ends in
// "/Files/File1/Race".
std::string recordsFilePath(size_t row, const std::string& part) {
  return std::string(kRecordsImportPanel) + "/Files/File" + std::to_string(row + 1) + "/" + part;
}

void buildRecords(engine::Runtime& rt, const std::vector<content::Course>& courses,
                  const std::vector<engine::VehicleProfile>& vehicles) {
  SceneObject& canvas = rt.createObject("Canvas");
  auto& background = widget<engine::Panel>(rt, "Background", &canvas, {0, 0, 800, 480});
  background.color = {0.08f, 0.12f, 0.22f, 1.0f};
  background.rounding = 0.0f;

  SceneObject& top =
      ui::bar<MultiresolutionObject>(rt, "TopBar", canvas, {0, 0, 800, 54}, ui::kBar);
  leftLabel(rt, "Title", top, {12, 6, 200, 42}, 30.0f).text = "Records";
  auto& status = label(rt, "Status", top, {200, 6, 590, 42}, "", 15.0f);
  status.align = engine::Align::Right;

  auto& list = widget<engine::ScrollView>(rt, "Courses", &canvas, {10, 62, 164, 340});
  list.color = {0.0f, 0.0f, 0.0f, 0.0f};
  list.horizontal = false;
  list.vertical = true;
  // Ten courses make 44 * 10 + 6 = 446, more than the 340 in view, so the list scrolls; seven make
  // 314 and fit. The height has to follow the step of the buttons placed below.
  list.contentSize = {164.0f, kCourseStep * float(courses.size()) + 6.0f};

  auto& detail = widget<engine::Panel>(rt, "Detail", &canvas, {182, 62, 610, 340});
  detail.color = {0.0f, 0.0f, 0.0f, 0.3f};
  auto& courseTitle = leftLabel(rt, "Course", detail.object(), {12, 4, 280, 38}, 26.0f);
  auto& medalTimes = label(rt, "MedalTimes", detail.object(), {290, 4, 310, 38}, "", 16.0f);
  medalTimes.align = engine::Align::Right;

  SceneObject& bottom = ui::bar<Multires>(rt, "BottomBar", canvas, {0, 410, 800, 70}, ui::kBar);
  auto& back = button(rt, "Back", bottom, {10, 8, 140, 54}, "Back");
  back.color = ui::kQuiet;
  back.shortcuts = {Key::Back};
  auto& import = button(rt, "Import", bottom, {560, 8, 230, 54}, "Race a file...");
  import.fontSize = 22.0f;

  const ui::Dialog question = ui::dialog(rt, "DeleteDialog", canvas, {190, 120, 420, 230}, "");
  auto& yes = ui::dialogButton(rt, question, "Yes", {40, 150, 150, 56}, "Delete");
  auto& no = ui::dialogButton(rt, question, "No", {230, 150, 150, 56}, "Keep it");
  no.color = ui::kQuiet;
  no.shortcuts = {Key::Back};

  auto& importPanel = widget<engine::Panel>(rt, "Import", &canvas, {80, 50, 640, 380});
  importPanel.color = ui::kCard;  // opaque: the rows behind would show through its text
  importPanel.object().add<ModalPanel>();
  importPanel.object().setActive(false);
  label(rt, "Title", importPanel.object(), {0, 8, 640, 36}, "Race the ghost of a replay file",
        26.0f);
  auto& importNote = label(rt, "Note", importPanel.object(), {20, 44, 600, 40}, "", 14.0f);
  SceneObject& files = rt.createObject("Files", &importPanel.object());
  // Collected now and bound near the end, as the screen does not exist yet.
  std::vector<RecordsScreen::FileRow> fileRows;
  for (size_t i = 0; i < kFileRows; ++i) {
    auto& row = widget<engine::Panel>(rt, "File" + std::to_string(i + 1), &files,
                                      {20, 90 + kFileStep * float(i), 600, 36});
    row.color = {0.0f, 0.0f, 0.0f, 0.3f};
    auto& text = leftLabel(rt, "Text", row.object(), {10, 0, 480, 36}, 15.0f);
    auto& race = smallButton(rt, "Race", row.object(), {500, 3, 92, 30}, "Race");
    fileRows.push_back({row.object(), text, race});
  }
  auto& making = widget<engine::Panel>(rt, "Making", &importPanel.object(), {20, 330, 400, 40});
  making.color = {0.0f, 0.0f, 0.0f, 0.0f};
  making.object().setActive(false);
  leftLabel(rt, "Text", making.object(), {0, 0, 180, 40}, 16.0f).text = "Playing it again...";
  auto& bar = widget<engine::Image>(rt, "Bar", &making.object(), {180, 13, 210, 14});
  bar.color = {1.0f, 1.0f, 1.0f, 0.25f};
  // Starts with no width at the bar's left end, so the bar looks empty; a width of 210 would fill
  // it.
  auto& fill = widget<engine::Panel>(rt, "Fill", &bar.object(), {0, 0, 0, 14});
  fill.color = {0.95f, 0.6f, 0.1f, 0.95f};
  fill.rounding = 3.0f;
  auto& close = button(rt, "Close", importPanel.object(), {480, 326, 140, 44}, "Close");
  close.color = ui::kQuiet;
  // Back, No and Close share the Back key, each the way out of its own layer.
  close.shortcuts = {Key::Back};

  SceneObject& loading = ui::loadingPanel(rt, canvas);  // covers the screen while a race waits

  SceneObject& screenObject = rt.createObject("RecordsScreen");
  screenObject.add<engine::AudioSource>();
  auto& screen = screenObject.add<RecordsScreen>();
  screen.courses = courses;
  // Pushed in the same order as the rows, so name v belongs to row v.
  for (const auto& v : vehicles) screen.vehicleNames.push_back(v.name);
  screen.worldSetUp = setUpReplayWorld;
  screen.courseTitle = courseTitle;
  screen.medalTimes = medalTimes;
  screen.status = status;
  screen.deleteDialog = *question.object;
  screen.deleteText = question.object->find("Text")->get<engine::Label>();
  screen.importPanel = importPanel.object();
  screen.importNote = importNote;
  // Copied and not moved: the local vector is still needed to bind the buttons below, and both
  // refer to the same widgets.
  screen.fileRows = fileRows;
  screen.making = making.object();
  screen.makingFill = fill;
  screen.loading = loading;

  using S = RecordsScreen;
  for (size_t i = 0; i < courses.size(); ++i) {
    auto& b = button(rt, "Course" + std::to_string(i + 1), list.object(),
                     {4, 4 + kCourseStep * float(i), 150, 38}, courses[i].name);
    b.fontSize = 19.0f;
    onPressAt(b, screen, &S::ShowCourse, "ShowCourse", i);
    screen.courseButtons.emplace_back(b);
  }
  for (size_t v = 0; v < vehicles.size(); ++v) {
    // `row` just refers to its widgets. The handlers are set on the buttons themselves, so they
    // hold for the copy kept in `screen.rows` too.
    RecordsScreen::VehicleRow row = vehicleRow(rt, detail.object(), v);
    onPressAt(*row.watch, screen, &S::Watch, "Watch", v);
    onPressAt(*row.race, screen, &S::Race, "Race", v);
    onPressAt(*row.remove, screen, &S::Delete, "Delete", v);
    screen.rows.push_back(row);
  }
  for (size_t i = 0; i < fileRows.size(); ++i)
    onPressAt(*fileRows[i].race, screen, &S::RaceFile, "RaceFile", i);
  ui::onPress(back, screen, &S::Back, "RecordsScreen.Back");
  ui::onPress(import, screen, &S::Import, "RecordsScreen.Import");
  ui::onPress(yes, screen, &S::DeleteYes, "RecordsScreen.DeleteYes");
  ui::onPress(no, screen, &S::DeleteNo, "RecordsScreen.DeleteNo");
  ui::onPress(close, screen, &S::CloseImport, "RecordsScreen.CloseImport");
}

}  // namespace game::scenes
