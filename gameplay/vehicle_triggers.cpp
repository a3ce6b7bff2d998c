/*
 * Turns the vehicle's trigger contacts into course events by tag: scoring, effects, balloon gates,
 * and the finish or failure of the level. Reactions that take time store the object concerned in a
 * member and schedule a second method through runtime().after, which reads that member later.
 * Scores and endings go through the level controller's instance, and the count of passed gates is
 * kept here for the test drive's report.
 */
#include "gameplay/vehicle_triggers.hpp"

#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"
#include "gameplay/balloon_holder.hpp"
#include "gameplay/level_controller.hpp"
#include "gameplay/run_recorder.hpp"
#include "names/game_names.hpp"
#include "progress/progress_keys.hpp"
#include "vehicle/sinking.hpp"

namespace game {

namespace {
// Seconds. Both finish timers start at the same contact, so the vehicle rolls on for 1 second and
// then stands frozen for 6 more before the level completes; the freeze has to stay the shorter of
// the two.
constexpr double kFreezeDelay = 1.0;
constexpr double kCompleteDelay = 7.0;
constexpr double kParticleTime = 0.75;
constexpr double kBallLife = 4.0;
constexpr double kBoxLife = 5.0;

void setKinematic(engine::SceneObject& o, bool kinematic) {
  if (auto* body = o.get<engine::Rigidbody>()) body->setKinematic(kinematic);
}
}  // namespace

void checkp::onStart() {
  setKinematic(object(), false);
  // A level that starts paused keeps its silence and its stopped time; otherwise any pause carried
  // over is lifted.
  if (!HudCameraScript::pausedHere()) {
    runtime().audio().setPaused(false);
    runtime().setTimeScale(1.0f);
  }
  if (const auto* hud = HudCameraScript::instance.get()) levelPrefs = hud->launch().level;
}

void checkp::onTriggerEnter(engine::SceneObject& other) {
  if (other.compareTag(tags::CheckPoint)) onCheckPoint(other);
  if (other.compareTag(tags::Finish)) onFinish();
  if (other.compareTag(tags::Ball)) onBall(other);
  if (other.compareTag(tags::Coin)) onCoin(other);
  if (other.compareTag(tags::BreakBox)) onBreakBox(other);
  if (other.compareTag(tags::Fail)) onFail(other);
  if (other.compareTag(tags::BalloonGate)) onBalloonGate(other);
}

// Deactivating the gate takes it out of play and also moves TestDrive::target() on to the next
// one, so count and the active gates advance together.
void checkp::onCheckPoint(engine::SceneObject& other) {
  if (checkpoint) checkpoint->play();
  if (auto* hud = HudCameraScript::instance.get()) hud->scoreadd();
  other.setActive(false);
  ++count;
}

void checkp::onFinish() {
  // waittorig() works on carr and does nothing without it, so it is set before the timer is.
  carr = &object();
  if (auto* recorder = RunRecorder::instance.get()) recorder->finishReached();
  if (auto* hud = HudCameraScript::instance.get()) show(hud->controls, false);
  show(endparticle, true);
  runtime().after(kFreezeDelay, *this, [this] { waittorig(); });
  runtime().after(kCompleteDelay, *this, [this] { waitfor(); });
}

// Water: the level is lost; the player sees the vehicle go under before the result screen.
void checkp::onFail(const engine::SceneObject& water) {
  HudCameraScript* hud = HudCameraScript::instance.get();
  if (!hud) return;
  auto* sinking = object().get<Sinking>();
  // A vehicle without a Sinking component has nothing to show, so it fails at once.
  if (!sinking) {
    hud->LevelFailed();
    return;
  }
  show(hud->controls, false);
  // The callback captures nothing and looks the controller up again when the sinking is over, so
  // it holds no pointer that could go stale meanwhile.
  sinking->sink(Sinking::Into::Water, water, [] {
    if (auto* level = HudCameraScript::instance.get()) level->LevelFailed();
  });
}

void checkp::onBall(engine::SceneObject& other) {
  if (ballhit) ballhit->play();
  if (auto* hud = HudCameraScript::instance.get()) hud->scoreadd();
  des = &other;
  if (!particls.empty()) {
    // The bounds are inclusive, hence size minus one: 3 effects give 0 to 2. An empty list would
    // give the invalid range 0 to -1, which the check above rules out.
    std::uniform_int_distribution<int32_t> pick(0, static_cast<int32_t>(particls.size()) - 1);
    index = pick(random_);
    currtparticle = particls[index];
    show(currtparticle, true);
  }
  setKinematic(other, false);
  runtime().after(kParticleTime, *this, [this] { waitparticl(); });
  runtime().after(kBallLife, *this, [this] { wait(); });
}

void checkp::onCoin(engine::SceneObject& other) {
  if (auto* hud = HudCameraScript::instance.get()) hud->scoreadd();
  show(coinparticle, true);
  other.setActive(false);
  runtime().after(kParticleTime, *this, [this] { waitparticl(); });
}

void checkp::onBreakBox(engine::SceneObject& other) {
  if (ballhit) ballhit->play();
  breakb = &other;
  if (auto* hud = HudCameraScript::instance.get()) hud->scoreadd();
  runtime().after(kBoxLife, *this, [this] { waittohide(); });
}

void checkp::onBalloonGate(const engine::SceneObject& other) {
  auto* holder = ballonmovement::instance.get();
  if (!holder) return;
  // The gate's position in kBalloonGates is also the index into ballons: the name at index 2 shows
  // ballons[2]. A known name with no matching balloon does nothing.
  for (size_t i = 0; i < kBalloonGates.size(); ++i) {
    if (other.name() != kBalloonGates[i]) continue;
    if (i < holder->ballons.size()) show(holder->ballons[i], true);
    return;
  }
}

// Switches the controller off and makes the body kinematic, so neither driving input nor physics
// forces move the vehicle while the finish is shown; then the vehicle's first child is activated
// and the main camera hidden.
void checkp::waittorig() {
  if (!carr) return;
  if (auto* controller = carr->get<engine::VehicleController>()) controller->setEnabled(false);
  setKinematic(*carr, true);
  if (carr->childCount() > 0) carr->child(0).setActive(true);
  show(mainCamera, false);
}

void checkp::waitfor() {
  show(endparticle, false);
  if (auto* hud = HudCameraScript::instance.get()) hud->LevelComplete();
}

void checkp::waitparticl() {
  show(coinparticle, false);
}

void checkp::wait() {
  if (des) runtime().destroy(*des);
}

void checkp::waittohide() {
  show(breakb, false);
}

}  // namespace game
