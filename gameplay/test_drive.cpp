/*
 * Ends a tried-out course and hands the editor a report. Per-frame code watches a trial for lack
 * of progress, while the back control and the level's endings call in directly; all of them meet
 * in leave(), which fills the report, stores it with the course system and loads the editor scene.
 */
#include "gameplay/test_drive.hpp"

#include "content/player_courses.hpp"
#include "engine/runtime.hpp"
#include "gameplay/checkpoint_sequence.hpp"
#include "gameplay/level_controller.hpp"
#include "gameplay/run_recorder.hpp"
#include "names/game_names.hpp"

namespace game {

void TestDrive::onCreate() {
  instance = this;
}

// Picks the first gate in list order that is still active, because checkp deactivates each gate it
// passes; with none left the end point is the goal. Null means there is no level or no end point.
const engine::SceneObject* TestDrive::target() const {
  const HudCameraScript* hud = HudCameraScript::instance.get();
  const LevelInfo* level = hud ? hud->currentLevel() : nullptr;
  if (!level) return nullptr;
  for (const auto& gate : level->checkPoints) {
    if (gate && gate->activeInHierarchy()) return gate.get();
  }
  return level->EndPoint.get();
}

void TestDrive::onUpdate() {
  const auto* courses = runtime().system<content::PlayerCourses>();
  const bool trial = courses && courses->chosen() &&
                     courses->chosen()->purpose == content::CoursePurpose::Trial;
  const HudCameraScript* hud = HudCameraScript::instance.get();
  if (left_ || !trial || !hud || !hud->target || !hud->controls ||
      !hud->controls->activeInHierarchy())
    return;
  const engine::SceneObject* goal = target();
  if (!goal) return;
  engine::Vec3 to = goal->position() - hud->target->position();
  // Only ground distance counts, so climbing or falling is not progress.
  to.y = 0.0f;
  const float distance = glm::length(to);
  const double now = runtime().clock().time();
  // nearest_ moves only on a full step, so small gains add up: from 50 m with a step of 1, 49.5
  // changes nothing, but 48.9 restarts the wait.
  if (goal != watched_ || distance < nearest_ - progressStep) {
    watched_ = goal;
    nearest_ = distance;
    nearestAt_ = now;
  } else if (now - nearestAt_ > giveUpAfter) {
    leave({}, true);
  }
}

void TestDrive::BackToEditor() {
  leave({}, false);
}

void TestDrive::ended(std::string_view outcome) {
  leave(std::string(outcome), false);
}

void TestDrive::leave(std::string outcome, bool gaveUp) {
  // The first caller wins; a later ending cannot replace the report already stored.
  if (left_) return;
  left_ = true;
  auto* courses = runtime().system<content::PlayerCourses>();
  content::CourseRunReport report;
  if (courses && courses->chosen()) report.purpose = courses->chosen()->purpose;
  report.outcome = std::move(outcome);
  report.gaveUp = gaveUp;
  const HudCameraScript* hud = HudCameraScript::instance.get();
  if (const LevelInfo* level = hud ? hud->currentLevel() : nullptr)
    report.gates = static_cast<int>(level->checkPoints.size());
  if (const auto* sequence = hud && hud->target ? hud->target->get<LookAtCheckPoint>() : nullptr)
    report.gatesPassed = sequence->gatesPassed();
  if (const RunRecorder* recorder = RunRecorder::instance.get(); recorder && recorder->run().steps)
    report.seconds = recorder->run().steps * recorder->run().fixedStep;
  if (courses) courses->setReport(std::move(report));
  runtime().setTimeScale(1.0f);
  runtime().audio().setPaused(false);
  runtime().loadScene(scene_names::Editor);
}

}  // namespace game
