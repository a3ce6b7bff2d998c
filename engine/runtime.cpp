/*
 * Drives the frame loop and the change of scenes. A frame advances the clock once, and its later
 * phases work from that clock. loadScene and loadSceneAsync only leave a name behind, which
 * switchScene picks up after drawing, so the object tree is not swapped under running hooks;
 * startScene switches at once instead. Preference writes, time-scale changes and scene steps go to
 * the trace through callbacks or direct calls.
 */
#include "engine/runtime.hpp"

#include <algorithm>

#include "engine/trace_kinds.hpp"

namespace engine {

namespace {
nlohmann::json toJson(const PrefValue& v) {
  return std::visit([](const auto& x) { return nlohmann::json(x); }, v);
}
}  // namespace

Runtime::Runtime(std::unique_ptr<PreferenceStore> store)
    : audio_(trace_, std::make_unique<RecordingAudioBackend>()) {
  trace_.setClock([this] { return std::make_pair(clock_.frameCount(), clock_.time()); });
  trace_.onFileError = [this](const std::string& text) { log_.warn(text); };
  setStore(store ? std::move(store) : std::make_unique<MemoryStore>());
}

Runtime::~Runtime() {
  // Emptied while all members still live: left to the member destructors, ui_ would go before
  // objects_, and objects_ before the staged scene.
  objects_.clear();
  staged_.clear();
}

// The store must not be null, since it is dereferenced at once; the constructor puts a MemoryStore
// in place of a missing one.
void Runtime::setStore(std::unique_ptr<PreferenceStore> store) {
  store_ = std::move(store);
  store_->onWrite = [this](std::string_view key, const PrefValue& value) {
    trace_.emit(trace_kinds::PrefSet, {{"key", key}, {"value", toJson(value)}});
  };
  store_->onWarning = [this](std::string_view text) { log_.warn(text); };
}

void Runtime::setTimeScale(float scale) {
  if (scale == clock_.timeScale()) return;
  clock_.setTimeScale(scale);
  trace_.emit(trace_kinds::TimeScale, {{"scale", scale}});
}

void Runtime::frame(double realDt) {
  clock_.beginFrame(realDt);
  for (auto& s : systems_) s.system->onInput(*this);
  fixedSteps();
  objects_.start();
  objects_.update();
  timers_.runDue(clock_.time_, clock_.realtime_);
  objects_.lateUpdate();
  for (auto& s : systems_) s.system->onDraw(*this);
  endOfFrame();
}

void Runtime::runFor(double seconds, double dt) {
  // Half a frame is taken off the end so that rounding in the summed time cannot add a frame. With
  // 1 s and a dt of 0.25 the end lies 0.875 s ahead: frames start at 0, 0.25, 0.5 and 0.75, and
  // none at 1.0.
  const double end = clock_.realtime() + seconds - dt * 0.5;
  while (clock_.realtime() < end && !quitRequested_) frame(dt);
}

void Runtime::fixedSteps() {
  const double step = clock_.fixedStep();
  const Clock::Ticks stepTicks = clock_.fixedStepTicks();
  // What is left below one step carries over to the next frame: with a 20 ms step, a 50 ms delta
  // runs two steps and keeps 10 ms.
  physicsAccumulator_ += clock_.delta_;
  while (physicsAccumulator_ >= stepTicks) {
    physicsAccumulator_ -= stepTicks;
    clock_.inFixedStep_ = true;
    objects_.fixedUpdate();
    for (auto& s : systems_) s.system->onFixedStep(*this, step);
    clock_.inFixedStep_ = false;
  }
}

void Runtime::endOfFrame() {
  objects_.applyDestroys();
  // A scene that comes to life here may destroy objects at creation (duplicate singletons);
  // those go before the scene's first frame.
  if (switchScene()) objects_.applyDestroys();
  input_.endFrame();
}

void Runtime::insertSystem(SystemSlot slot, std::unique_ptr<System> system) {
  // upper_bound places a new system behind those already in its slot, so equal slots run in the
  // order they were added.
  auto after = std::upper_bound(systems_.begin(), systems_.end(), slot,
                                [](SystemSlot s, const SlottedSystem& e) { return s < e.slot; });
  systems_.insert(after, SlottedSystem{slot, std::move(system)});
}

void Runtime::after(double seconds, const Component& owner, std::function<void()> step) {
  timers_.add(clock_.time_ + Clock::toTicks(seconds), false, &owner, std::move(step));
}

void Runtime::afterRealtime(double seconds, const Component& owner, std::function<void()> step) {
  timers_.add(clock_.realtime_ + Clock::toTicks(seconds), true, &owner, std::move(step));
}

void Runtime::registerScene(std::string name, SceneBuilder builder) {
  builders_[std::move(name)] = std::move(builder);
}

void Runtime::loadScene(std::string_view name) {
  trace_.emit(trace_kinds::SceneRequest, {{"scene", name}, {"async", false}});
  // A later request before the switch overwrites both name and mode, so the last one wins.
  pendingScene_ = name;
  pendingAsync_ = false;
}

void Runtime::loadSceneAsync(std::string_view name) {
  trace_.emit(trace_kinds::SceneRequest, {{"scene", name}, {"async", true}});
  pendingScene_ = name;
  pendingAsync_ = true;
}

void Runtime::startScene(std::string_view name) {
  pendingScene_ = name;
  pendingAsync_ = false;
  if (switchScene()) objects_.applyDestroys();
}

void Runtime::buildScene(const std::string& name, SceneRoots& into) {
  const SceneBuilder& builder = builders_.find(name)->second;
  objects_.build(into, [&] { builder(*this); });
}

// Returns true only when a scene was entered. A pending name goes first and drops a staged scene,
// even if that name proves unregistered. An async load therefore takes two calls: the first builds
// into staged_, the second finds no pending name and enters it.
bool Runtime::switchScene() {
  std::string name;
  SceneRoots fresh;
  if (!pendingScene_.empty()) {
    name = std::move(pendingScene_);
    // Cleared before the builder runs, so a load requested by the builder itself stays pending for
    // the next switch.
    pendingScene_.clear();
    staged_.clear();
    stagedScene_.clear();
    if (!hasScene(name)) {
      log_.warn("no scene named \"" + name + "\" is registered; staying in \"" + sceneName_ + "\"");
      return false;
    }
    if (pendingAsync_) {
      // Built now, entered at the end of the next frame.
      buildScene(name, staged_);
      stagedScene_ = name;
      trace_.emit(trace_kinds::SceneBuilt, {{"scene", name}});
      return false;
    }
    buildScene(name, fresh);
  } else if (!stagedScene_.empty()) {
    name = std::move(stagedScene_);
    stagedScene_.clear();
    fresh = std::move(staged_);
    staged_.clear();
  } else {
    return false;
  }

  // Survivors move on; everything else ends with its timed steps.
  objects_.leaveScene();
  timers_.discardUnless(
      [](const Component* owner) { return owner && owner->object().root().survivesLoads_; });
  // The new scene's physics steps start on its first frame, not part-way through one.
  physicsAccumulator_ = 0;
  for (auto& s : systems_) s.system->onSceneEnded(*this);
  // Set after onSceneEnded and before enterScene: systems still see the old name while the scene
  // ends, and new objects see their own.
  sceneName_ = name;
  ++sceneLoads_;
  trace_.emit(trace_kinds::SceneLoaded, {{"scene", name}});
  objects_.enterScene(std::move(fresh));
  for (auto& s : systems_) s.system->onSceneLoaded(*this);
  return true;
}

}  // namespace engine
