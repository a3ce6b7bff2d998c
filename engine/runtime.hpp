#pragma once
// The runtime runs frames. It owns the clock, the trace, input, audio, the preference store,
// the timed steps, the systems (backends) in their slots, the registered scenes, and the
// running scene's object tree and UI routing, which it composes.
//
// One frame, in this order (Runtime::frame):
//   1. input: every system's onInput (device backends, scripted input)
//   2. physics: while a fixed step of scaled time is due: onFixedUpdate hooks, then every
//      system's onFixedStep (the physics world steps and delivers trigger and collision events)
//   3. onStart of components that became live since the last frame
//   4. onUpdate hooks
//   5. timed steps that are due (scaled and real time)
//   6. onLateUpdate hooks
//   7. drawing: every system's onDraw
//   8. end of frame: removed components and destroyed objects go, then a pending scene switch
//      happens (the old scene ends, systems hear onSceneEnded, the physics accumulator starts
//      over, the new scene comes to life, systems hear onSceneLoaded); per-frame input is
//      cleared.
// Systems run in the order of their slots (engine/system.hpp).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/audio.hpp"
#include "engine/clock.hpp"
#include "engine/input.hpp"
#include "engine/mesh.hpp"
#include "engine/object.hpp"
#include "engine/object_tree.hpp"
#include "engine/preference_store.hpp"
#include "engine/system.hpp"
#include "engine/timers.hpp"
#include "engine/trace.hpp"
#include "engine/ui_router.hpp"

namespace engine {

// What the platform says about the screen; window backends keep it up to date.
struct Screen {
  int width = 800;
  int height = 480;
  bool fullscreen = false;
  // A window size (in window units) asked for since the last frame; the window takes it when
  // it is not full screen and sets both back to 0.
  int requestedWidth = 0;
  int requestedHeight = 0;
  bool neverSleep = false;  // the sleep time-out set to "never"
  std::string orientation = "landscape";
};

using SceneBuilder = std::function<void(Runtime&)>;

class Runtime {
 public:
  explicit Runtime(std::unique_ptr<PreferenceStore> store = nullptr);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Runs one frame of `realDt` seconds of real time.
  void frame(double realDt);
  // Runs frames of `dt` until `seconds` of real time have passed.
  void runFor(double seconds, double dt = 1.0 / 60.0);

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Trace& trace() { return trace_; }
  Log& log() { return log_; }
  Input& input() { return input_; }
  Audio& audio() { return audio_; }
  Screen& screen() { return screen_; }
  RenderSettings& renderSettings() { return renderSettings_; }
  const RenderSettings& renderSettings() const { return renderSettings_; }
  PreferenceStore& prefs() { return *store_; }
  void setStore(std::unique_ptr<PreferenceStore> store);

  void setTimeScale(float scale);
  float timeScale() const { return clock_.timeScale(); }

  // Backends, run in the order of their slots.
  template <class T>
  T& addSystem(SystemSlot slot, std::unique_ptr<T> system);
  template <class T>
  T* system() const;

  // Timed steps, owned by `owner`: a step whose owner is gone does not run, and steps are
  // discarded with their scene unless their owner survives scene loads.
  void after(double seconds, const Component& owner, std::function<void()> step);
  void afterRealtime(double seconds, const Component& owner, std::function<void()> step);
  size_t pendingSteps() const { return timers_.size(); }

  // Scenes.
  void registerScene(std::string name, SceneBuilder builder);
  bool hasScene(std::string_view name) const { return builders_.find(name) != builders_.end(); }
  // Switches at the end of this frame.
  void loadScene(std::string_view name);
  // Builds the scene at the end of this frame and switches at the end of the next, while the
  // current scene keeps running.
  void loadSceneAsync(std::string_view name);
  // Builds and enters a scene at once; for start-up, before the first frame.
  void startScene(std::string_view name);
  const std::string& sceneName() const { return sceneName_; }
  // The scene a load asked for, until the switch begins; empty when none is pending.
  const std::string& pendingScene() const { return pendingScene_; }
  uint64_t sceneLoads() const { return sceneLoads_; }

  // Objects of the running scene (engine/object_tree.hpp).
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr) {
    return objects_.createObject(std::move(name), parent);
  }
  SceneObject& instantiate(const SceneObject& source, const Vec3& position, const Quat& rotation,
                           SceneObject* parent = nullptr) {
    return objects_.instantiate(source, position, rotation, parent);
  }
  void destroy(SceneObject& object) { objects_.destroy(object); }
  void destroy(Component& component) { objects_.destroy(component); }
  void dontDestroyOnLoad(SceneObject& object) { objects_.dontDestroyOnLoad(object); }
  const SceneRoots& roots() const { return objects_.roots(); }
  SceneObject* findWithTag(std::string_view tag) const { return objects_.findWithTag(tag); }
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const {
    return objects_.findAllWithTag(tag);
  }
  SceneObject* find(std::string_view path) const { return objects_.find(path); }
  template <class T>
  T* findObjectOfType() const {
    return objects_.findObjectOfType<T>();
  }

  // UI presses and the modal stack (engine/ui_router.hpp).
  bool press(std::string_view path) { return ui_.press(path); }
  bool setToggle(std::string_view path, bool on) { return ui_.setToggle(path, on); }
  void click(Button& button) { ui_.click(button); }
  void setOverlayRoot(SceneObject* root) { ui_.setOverlayRoot(root); }
  SceneObject* overlayRoot() const { return ui_.overlayRoot(); }
  void pushModal(SceneObject& object) { ui_.pushModal(object); }
  void removeModal(const SceneObject& object) { ui_.removeModal(object); }
  SceneObject* modal() const { return ui_.modal(); }
  bool overlayCovers() const { return ui_.overlayCovers(); }
  bool reachable(const SceneObject& object) const { return ui_.reachable(object); }

  // Another runtime whose scene the renderer draws in place of this one's (a world run apart
  // from the game, such as a replay being watched); this runtime's UI still draws over it.
  // Null draws this runtime's own scene again.
  void showWorld(const Runtime* world) { shownWorld_ = world; }
  const Runtime& drawnWorld() const { return shownWorld_ ? *shownWorld_ : *this; }

  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  friend class SceneObject;
  friend class Component;

  struct SlottedSystem {
    SystemSlot slot;
    std::unique_ptr<System> system;
  };

  void insertSystem(SystemSlot slot, std::unique_ptr<System> system);
  void fixedSteps();
  void endOfFrame();
  bool switchScene();
  void buildScene(const std::string& name, SceneRoots& into);

  Clock clock_;
  Trace trace_;
  Log log_{trace_};
  Input input_;
  Audio audio_;
  Screen screen_;
  RenderSettings renderSettings_;
  std::unique_ptr<PreferenceStore> store_;
  TimerQueue timers_;

  std::vector<SlottedSystem> systems_;
  std::map<std::type_index, System*> systemsByType_;

  std::map<std::string, SceneBuilder, std::less<>> builders_;
  std::string sceneName_;
  uint64_t sceneLoads_ = 0;
  std::string pendingScene_;
  bool pendingAsync_ = false;
  std::string stagedScene_;
  SceneRoots staged_;

  ObjectTree objects_{*this};
  UiRouter ui_{objects_, trace_};
  Clock::Ticks physicsAccumulator_ = 0;
  bool quitRequested_ = false;
  const Runtime* shownWorld_ = nullptr;
};

template <class T>
T& Runtime::addSystem(SystemSlot slot, std::unique_ptr<T> system) {
  T& ref = *system;
  systemsByType_[typeid(T)] = system.get();
  insertSystem(slot, std::move(system));
  return ref;
}

template <class T>
T* Runtime::system() const {
  auto it = systemsByType_.find(typeid(T));
  if (it != systemsByType_.end()) return static_cast<T*>(it->second);
  for (const auto& s : systems_) {
    if (auto* t = dynamic_cast<T*>(s.system.get())) return t;
  }
  return nullptr;
}

}  // namespace engine
