#pragma once
// EditorControls: the editor scene's hands. It reads the keys, the mouse over the view, the
// wheel and a gamepad's stick, turns them into the session's edits, and keeps what the scene
// shows in step with the course: the camera, the cursor, the selection's outline, the gate
// numbers, each problem at its object, the panels' texts. The scene builder hands it a way to
// rebuild the course's objects, which it calls whenever the course has changed.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/level_course.hpp"
#include "editor/editor_session.hpp"
#include "engine/object.hpp"
#include "engine/widgets.hpp"

namespace game::editor {

// Everything the editor can be asked to do, by a key, a button or a gamepad button.
enum class Action {
  Place,
  Pick,
  NextTool,
  PreviousTool,
  TurnLeft,
  TurnRight,
  Raise,
  Lower,
  Wider,
  Narrower,
  Longer,
  Shorter,
  Taller,
  Flatter,
  Duplicate,
  Remove,
  GateEarlier,
  GateLater,
  GateAfter,
  AddWaypoint,
  TruckStart,
  Faster,
  Slower,
  Undo,
  Redo,
  Save,
  ToggleView,
  CycleSnap,
  TestDrive,
  AutopilotTry,
  Back,
  Menu,
  EditName,
  SettingNext,
  SettingPrevious,
  SeedUp,
  SeedDown,
  TimeUp,
  TimeDown,
  GoldUp,
  GoldDown,
  SilverUp,
  SilverDown,
  BronzeUp,
  BronzeDown,
  RoadWider,
  RoadNarrower,
};

// A key of the keyboard or a gamepad button, by its binding code, and what it does; `ctrl`
// when Ctrl must be held with it. The README's list of the editor's keys is this table.
struct Shortcut {
  const char* code;
  bool ctrl;
  Action action;
};
const std::vector<Shortcut>& shortcuts();

// A script drags the view at "Canvas/Viewport".

class EditorControls : public engine::Behaviour {
 public:
  // Set by the scene builder.
  engine::Ref<engine::SceneObject> camera;
  engine::Ref<engine::SceneObject> cursorMark;
  engine::Ref<engine::SceneObject> selectionMark;
  engine::Ref<engine::EventTrigger> viewport;
  engine::Ref<engine::SceneObject> marks;  // the canvas object the gate numbers go under
  engine::Ref<engine::Label> status;
  engine::Ref<engine::Label> problemsText;
  engine::Ref<engine::Label> toolText;
  engine::Ref<engine::Label> selectionText;
  engine::Ref<engine::SceneObject> selectionPanel;
  engine::Ref<engine::SceneObject> coursePanel;
  engine::Ref<engine::SceneObject> gatePart;   // the gate order's buttons
  engine::Ref<engine::SceneObject> truckPart;  // a truck's buttons
  engine::Ref<engine::Button> viewButton;
  engine::Ref<engine::Button> snapButton;
  engine::Ref<engine::Button> nameButton;
  // The course panel's values, in the order of the actions that change them: place, seed,
  // time limit, gold, silver, bronze, road width.
  std::array<engine::Ref<engine::Label>, 7> values;
  std::function<void(const content::LevelCourse&)> rebuild;

  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;

  void act(Action action);

 private:
  EditorSession& session() const;
  CourseEditor& editor() { return session().editor(); }
  void say(std::string text);
  void readKeys();
  void moveCursor(engine::Vec2 step);
  void typeName();
  void placeCamera();
  void refresh();
  void showMarks();
  engine::Label& mark(size_t index);
  void tryOut(bool autopilot);
  void save();
  void sayStillWrong(std::string text);
  void tellReport();
  void press();
  void dragged();
  void draggedDone();
  void wheeled();
  // Where the ground is under a point of the view (0..1 across it), if it is in sight.
  std::optional<engine::Vec3> groundUnder(engine::Vec2 viewPoint) const;
  std::optional<engine::Vec2> onView(const engine::Vec3& world) const;
  std::optional<ObjectRef> objectAt(const engine::Vec3& ground) const;
  engine::Vec3 viewAxis(engine::Vec2 step) const;

  uint64_t builtRevision_ = ~0ull;
  bool typing_ = false;
  std::string typed_;
  bool warnedLeave_ = false;
  std::string confirmReplace_;
  std::string message_;
  // A press on the view: what it took hold of, and whether the pointer says where it is.
  bool pointerKnown_ = false;
  bool dragging_ = false;
  std::optional<ObjectRef> held_;
  engine::Vec3 heldOffset_{0.0f};
  engine::Vec3 pressGround_{0.0f};
  // Cursor keys held: the next repeat's time.
  double repeatAt_ = 0.0;
  bool keyGesture_ = false;
  size_t marksShown_ = 0;
  std::vector<engine::Ref<engine::Label>> markPool_;
};

}  // namespace game::editor
