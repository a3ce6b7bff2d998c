#include "gameplay/autopilot.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/physics/physics.hpp"
#include "engine/widgets.hpp"
#include "gameplay/level_controller.hpp"
#include "names/game_names.hpp"

namespace game {

namespace {
constexpr double kStuckAfter = 2.5;
constexpr double kReverseFor = 1.5;
constexpr float kStuckSpeed = 1.0f;
constexpr double kResultWait = 1.0;
// A press that did not move the game on is tried again after this long, as a player would.
constexpr double kRetryAfter = 1.0;
// Less progress than this over the watch period means the vehicle is caught on something.
constexpr double kWatchPeriod = 6.0;
constexpr float kWatchDistance = 3.0f;

const engine::SceneObject* taggedChild(const engine::SceneObject& o, std::string_view tag) {
  for (const auto& child : o.children()) {
    if (child->compareTag(tag)) return child.get();
  }
  return nullptr;
}

// The finish volume that belongs to an end point: carried by it, or beside it in the group.
const engine::SceneObject* finishOf(const engine::SceneObject& endPoint) {
  if (const auto* own = taggedChild(endPoint, tags::Finish)) return own;
  return endPoint.parent() ? taggedChild(*endPoint.parent(), tags::Finish) : nullptr;
}

void liveButtons(const engine::SceneObject& o, std::vector<const engine::Button*>& out) {
  if (!o.activeInHierarchy() || o.destroying()) return;
  if (const auto* b = o.get<engine::Button>(); b && b->isLive() && b->interactable)
    out.push_back(b);
  for (const auto& child : o.children()) liveButtons(*child, out);
}

// The answer of the dialog in front that puts the question off, as Escape would take it (the
// rate dialog's "Later", an ad's close once it can be closed); else its last answer. Nothing
// while no dialog is up or it offers no answer yet.
const engine::Button* notNowAnswer(const engine::Runtime& rt) {
  const engine::SceneObject* dialog = rt.modal();
  if (!dialog) return nullptr;
  std::vector<const engine::Button*> answers;
  liveButtons(*dialog, answers);
  if (answers.empty()) return nullptr;
  for (const engine::Button* b : answers) {
    if (std::find(b->shortcuts.begin(), b->shortcuts.end(), engine::Key::Back) !=
        b->shortcuts.end())
      return b;
  }
  return answers.back();
}
}  // namespace

void Autopilot::onSceneLoaded(engine::Runtime& rt) {
  slowSince_ = reverseUntil_ = watchSince_ = -1.0;
  nearEnd_ = false;
  goal_ = nullptr;
  answered_ = false;
  nextAttempt_ = 0.0;
  sceneStart_ = rt.clock().realtime();
  rt.input().setAnalog(0.0f, 0.0f, 0.0f);
}

void Autopilot::onInput(engine::Runtime& rt) {
  if (rt.sceneName() == scene_names::GameOver) {
    answerResult(rt);
    return;
  }
  drive(rt);
}

const engine::SceneObject* Autopilot::currentTarget(engine::Runtime&) {
  const HudCameraScript* hud = HudCameraScript::instance.get();
  const LevelInfo* record = hud ? hud->currentLevel() : nullptr;
  if (!record) return nullptr;
  for (const auto& gate : record->checkPoints) {
    if (gate && gate->activeInHierarchy()) return gate.get();
  }
  const engine::SceneObject* end = record->EndPoint.get();
  if (!end || !end->activeInHierarchy()) return nullptr;
  const engine::SceneObject* finish = finishOf(*end);
  return nearEnd_ && finish ? finish : end;
}

engine::Vec3 Autopilot::aimPoint(const engine::Vec3& car, const engine::Vec3& goal,
                                 float speed) const {
  engine::Vec3 line = goal - from_;
  line.y = 0.0f;
  const float length = glm::length(line);
  if (length < 1e-3f) return goal;
  const engine::Vec3 along = line / length;
  const float reached = glm::dot(car - from_, along);
  const float ahead = std::max(settings_.lookAheadMin, std::abs(speed) * settings_.lookAhead);
  if (reached + ahead >= length) return goal;
  return from_ + along * std::max(0.0f, reached + ahead);
}

void Autopilot::drive(engine::Runtime& rt) {
  HudCameraScript* hud = HudCameraScript::instance.get();
  engine::SceneObject* car = hud ? hud->target.get() : nullptr;
  const engine::SceneObject* goal = currentTarget(rt);
  const bool driving = hud && hud->controls && hud->controls->activeInHierarchy();
  if (!car || !goal || !driving) {
    rt.input().setAnalog(0.0f, 0.0f, 0.0f);
    return;
  }
  const double now = rt.clock().time();
  const auto* controller = car->get<engine::VehicleController>();
  const float speed = controller ? controller->speed() : 0.0f;

  if (goal != goal_) {
    from_ = goal_ ? goalAt_ : car->position();
    goal_ = goal;
  }
  goalAt_ = goal->position();
  engine::Vec3 toGoal = goal->position() - car->position();
  toGoal.y = 0.0f;
  if (hud->CurrentEndPoint && goal == hud->CurrentEndPoint.get() &&
      glm::length(toGoal) < settings_.finishApproach) {
    nearEnd_ = true;
  }
  engine::Vec3 toAim = aimPoint(car->position(), goal->position(), speed) - car->position();
  toAim.y = 0.0f;
  const float distance = glm::length(toAim);
  const engine::Vec3 local = glm::inverse(car->rotation()) * toAim;
  const float angle = glm::degrees(std::atan2(local.x, local.z));
  float steer = std::clamp(angle / settings_.fullLockAngle, -1.0f, 1.0f);
  // No faster than the vehicle can take the circle that leaves along its nose and runs
  // through the goal.
  const float across = std::sin(glm::radians(std::min(std::abs(angle), 90.0f)));
  const float radius = across > 1e-3f ? distance / (2.0f * across) : 1e6f;
  const float cornering = controller ? controller->profile.cornering : settings_.cruiseSpeed;
  const float turnSpeed = std::sqrt(settings_.corneringShare * cornering * radius);

  // Caught on something: the player's reset button lifts it clear. A vehicle on its side or
  // roof is set back on its wheels by its controller.
  if (watchSince_ < 0.0 || now - watchSince_ > kWatchPeriod) {
    if (watchSince_ >= 0.0 && glm::length(car->position() - watchedAt_) < kWatchDistance) {
      rt.press(settings_.resetButton);
    }
    watchSince_ = now;
    watchedAt_ = car->position();
  }

  if (now < reverseUntil_) {
    rt.input().setAnalog(-steer, -1.0f, 0.0f);
    return;
  }
  if (std::abs(speed) < kStuckSpeed) {
    if (slowSince_ < 0.0) slowSince_ = now;
    if (now - slowSince_ > kStuckAfter) {
      reverseUntil_ = now + kReverseFor;
      slowSince_ = -1.0;
    }
  } else {
    slowSince_ = -1.0;
  }

  const float offNose = std::min(std::abs(angle), 90.0f) / 90.0f;
  float wanted = settings_.cruiseSpeed -
                 (settings_.cruiseSpeed - settings_.cornerSpeed) * std::min(1.0f, offNose * 2.0f);
  wanted = std::max(settings_.cornerSpeed, std::min(wanted, turnSpeed));
  if (std::abs(angle) > 100.0f) {
    // Behind: turn on the spot as tightly as the car allows.
    steer = angle > 0 ? 1.0f : -1.0f;
    wanted = settings_.cornerSpeed;
  }
  float throttle = 1.0f;
  float brake = 0.0f;
  if (speed > wanted + 2.0f) {
    throttle = 0.0f;
    brake = std::clamp((speed - wanted) / 6.0f, 0.2f, 1.0f);
  } else if (speed > wanted) {
    throttle = 0.2f;
  }
  rt.input().setAnalog(steer, throttle, brake);
}

// A dialog over the result screen (the rate dialog) is answered as a player who does not
// want to rate answers it; then Next, or Restart where Next is hidden. One press per attempt.
void Autopilot::answerResult(engine::Runtime& rt) {
  rt.input().setAnalog(0.0f, 0.0f, 0.0f);
  if (!settings_.pressResultButtons || answered_) return;
  const double now = rt.clock().realtime();
  if (now - sceneStart_ < kResultWait || now < nextAttempt_) return;
  nextAttempt_ = now + kRetryAfter;
  // Under an ad or a loading panel there is nothing to press yet.
  if (rt.modal()) {
    if (const engine::Button* answer = notNowAnswer(rt)) rt.press(answer->object().path());
    return;
  }
  for (const std::string& path : {settings_.nextButton, settings_.restartButton}) {
    const engine::SceneObject* o = rt.find(path);
    const auto* button = o ? o->get<engine::Button>() : nullptr;
    if (!button || !button->isLive()) continue;
    answered_ = rt.press(path);
    return;
  }
}

}  // namespace game
