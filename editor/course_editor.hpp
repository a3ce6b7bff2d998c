#pragma once
// CourseEditor: a course being edited, with its selection, its snapping, and the history that
// undoes and redoes every change to it. One mechanism: each edit changes the course data, and
// the history keeps the course as it was before, packed, for as long as the editor lives; the
// scene draws whatever the data says. A drag is one gesture, so its many moves undo as one.
// The loader's own checks are run on the course as it stands.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/level_course.hpp"
#include "editor/course_objects.hpp"

namespace game::editor {

// What a position is rounded to as it is placed or moved: the grid, the road (onto its middle
// or a quarter of its width, and turned along it), or nothing.
enum class Snap { Grid, Road, Off };

// A loader problem of the course, at the object it names when it names one.
struct Problem {
  std::optional<ObjectRef> at;
  std::string entry;
  std::string text;  // the loader's message, without the file it starts with
};

class CourseEditor {
 public:
  static constexpr float kGridStep = 2.0f;
  static constexpr float kTurnStep = 15.0f;
  static constexpr float kRaiseStep = 0.5f;
  static constexpr float kSizeStep = 1.0f;
  // The ground the game drives on: x within this either side, z from kNearest to kFarthest.
  static constexpr float kWidest = 1450.0f;
  static constexpr float kNearest = -350.0f;
  static constexpr float kFarthest = 2550.0f;

  explicit CourseEditor(content::LevelCourse course = blankCourse());
  // A course to start from: the spawn, one gate, the end point and the finish, in a meadow.
  static content::LevelCourse blankCourse();

  const content::LevelCourse& course() const { return course_; }
  // Changes with every change of the course, undone and redone ones too.
  uint64_t revision() const { return revision_; }

  const std::optional<ObjectRef>& selection() const { return selection_; }
  // A reference that is not in the course selects nothing.
  void select(std::optional<ObjectRef> ref);

  Snap snap = Snap::Grid;
  // `ground` rounded as the snapping says for a thing of `kind`, on the surface there (the
  // ground or a raised block). `moving` is left out of the road it snaps to and of the surface
  // it stands on.
  engine::Vec3 snapped(const engine::Vec3& ground, ObjectKind kind,
                       const std::optional<ObjectRef>& moving = std::nullopt) const;
  // The road's direction nearest `at`, as a yaw.
  float roadYaw(const engine::Vec3& at,
                const std::optional<ObjectRef>& moving = std::nullopt) const;

  // Edits. Each is one step of the history and leaves what it made or changed selected;
  // one that changes nothing is no step.
  ObjectRef place(const Tool& tool, const engine::Vec3& ground);
  // Moves it to over `ground`, keeping its height above what it stands on.
  bool moveTo(const ObjectRef& ref, const engine::Vec3& ground);
  bool raise(const ObjectRef& ref, float metres);
  bool turn(const ObjectRef& ref, float degrees);
  // Grows or shrinks one of its dimensions (0 width, 1 height, 2 length); a gate only widens.
  bool resize(const ObjectRef& ref, int axis, float metres);
  std::optional<ObjectRef> duplicate(const ObjectRef& ref);
  bool remove(const ObjectRef& ref);
  // Gate `from` becomes gate `to` of the driving order.
  bool reorderGate(int from, int to);
  // A new gate halfway from gate `index` to the one after it (or to the end point).
  std::optional<ObjectRef> insertGateAfter(int index);
  // A truck's waypoint: a new one halfway to the next; the truck's start; its speed.
  std::optional<ObjectRef> addWaypoint(const ObjectRef& waypoint);
  bool setTruckStart(const ObjectRef& waypoint);
  bool changeTruckSpeed(const ObjectRef& truck, float metresPerSecond);

  bool rename(const std::string& name);
  bool setTimeLimit(float seconds);
  bool setMedals(const content::MedalTimes& medals);
  bool setSetting(content::SettingKind kind);
  bool setSeed(uint32_t seed);
  bool setRoadWidth(float metres);

  // The edits between begin and end are one step of the history (a drag).
  void beginGesture();
  void endGesture();

  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  bool undo();
  bool redo();
  size_t steps() const { return undo_.size(); }
  // What the history holds, packed.
  size_t historyBytes() const;

  // The loader's problems with the course as it stands; none means it can be played.
  const std::vector<Problem>& problems() const;
  // Whether the course differs from the one last saved (or opened).
  bool modified() const;
  void markSaved();

 private:
  struct Step {
    std::string packed;  // the course, written and deflated
    std::optional<ObjectRef> selection;
  };
  template <class F>
  bool change(F&& apply);
  Step snapshot() const;
  void restore(const Step& step);
  engine::Vec3 clampToGround(engine::Vec3 p) const;
  int surfaceExcept(const std::optional<ObjectRef>& ref) const;

  content::LevelCourse course_;
  std::optional<ObjectRef> selection_;
  std::vector<Step> undo_;
  std::vector<Step> redo_;
  uint64_t revision_ = 0;
  int gesture_ = 0;
  std::optional<Step> gestureStart_;
  std::string savedText_;
  mutable uint64_t problemsAt_ = ~0ull;
  mutable std::vector<Problem> problems_;
};

}  // namespace game::editor
