#include "gameplay/checkpoint_sequence.hpp"

#include "engine/runtime.hpp"
#include "gameplay/level_controller.hpp"
#include "gameplay/level_ending.hpp"
#include "gameplay/run_recorder.hpp"
#include "names/game_names.hpp"
#include "names/trace_kinds.hpp"
#include "progress/progress_keys.hpp"
#include "vehicle/sinking.hpp"

namespace game {

namespace {
constexpr float kGateBonus = 30.0f;
}

void LookAtCheckPoint::onStart() {
  if (!HudCameraScript::pausedHere()) runtime().setTimeScale(1.0f);
  // The level set up, which is not "Level" when a course of the player's own is played.
  if (const auto* hud = HudCameraScript::instance.get()) levelPrefs = hud->playedLevel();
}

void LookAtCheckPoint::onTriggerEnter(engine::SceneObject& other) {
  if (other.compareTag(tags::CheckPoint)) onCheckPoint(other);
  if (other.compareTag(tags::GameOver)) onGameOverZone(other);
}

void LookAtCheckPoint::onCheckPoint(engine::SceneObject& other) {
  other.setActive(false);
  runtime().log().info("is triggerd");
  ++count;
  if (auto* recorder = RunRecorder::instance.get()) recorder->gatePassed(count);
  HudCameraScript* hud = HudCameraScript::instance.get();
  traceGate(other, hud);
  if (!hud) return;
  hud->mytime += kGateBonus;
  if (levelPrefs < 1 || levelPrefs > static_cast<int32_t>(hud->levels.size())) return;
  const LevelInfo& record = hud->levels[levelPrefs - 1];
  const auto gates = static_cast<int32_t>(record.checkPoints.size());
  // A gate beyond the record's list (a scene with more gates than it lists) reveals nothing.
  if (count == gates) {
    if (record.EndPoint) record.EndPoint->setActive(true);
  } else if (count < gates) {
    if (const auto& next = record.checkPoints[count]) next->setActive(true);
  }
}

// Where the vehicle stood as it entered which gate, so a gate missed at speed can be told from a
// vehicle that left the course.
void LookAtCheckPoint::traceGate(const engine::SceneObject& gate, const HudCameraScript* hud) {
  int32_t index = count - 1;
  if (hud && levelPrefs >= 1 && levelPrefs <= static_cast<int32_t>(hud->levels.size())) {
    const auto& gates = hud->levels[levelPrefs - 1].checkPoints;
    for (size_t i = 0; i < gates.size(); ++i) {
      if (gates[i].get() == &gate) index = static_cast<int32_t>(i);
    }
  }
  const engine::Vec3 at = object().position();
  runtime().trace().emit(
      trace_kinds::GateEntered,
      {{"gate", gate.name()}, {"index", index}, {"position", {at.x, at.y, at.z}}});
}

// Lava: the level is lost; the player sees the vehicle go under before the result screen.
void LookAtCheckPoint::onGameOverZone(const engine::SceneObject& lava) {
  runtime().log().info("okie");
  engine::Runtime& rt = runtime();
  const auto crash = [&rt] { endLevel(rt, progress::kCrash, 0, 0); };
  auto* sinking = object().get<Sinking>();
  if (!sinking) {
    crash();
    return;
  }
  if (HudCameraScript* hud = HudCameraScript::instance.get(); hud && hud->controls)
    hud->controls->setActive(false);
  sinking->sink(Sinking::Into::Lava, lava, crash);
}

}  // namespace game
