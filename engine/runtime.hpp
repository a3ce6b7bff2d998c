#pragma once
// The runtime owns the running scene, its objects and components, the clock, the timed
// steps, input, audio, the preference store, the trace and the backends, and runs frames.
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
//      happens; per-frame input is cleared.

#include "engine/audio.hpp"
#include "engine/clock.hpp"
#include "engine/input.hpp"
#include "engine/mesh.hpp"
#include "engine/object.hpp"
#include "engine/preference_store.hpp"
#include "engine/timers.hpp"
#include "engine/trace.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Runtime;

// A backend plugged into the frame (physics world, renderer, UI, device input, scripts).
class System {
 public:
  virtual ~System() = default;
  virtual void onInput(Runtime&) {}
  virtual void onFixedStep(Runtime&, double /*dt*/) {}
  virtual void onDraw(Runtime&) {}
  // After the scene was replaced and the new one is live.
  virtual void onSceneLoaded(Runtime&) {}
};

// What the platform says about the screen; window backends keep it up to date.
struct Screen {
  int width = 800;
  int height = 480;
  bool fullscreen = false;
  bool neverSleep = false;        // the sleep time-out set to "never"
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
  PreferenceStore& prefs() { return *store_; }
  void setStore(std::unique_ptr<PreferenceStore> store);

  void setTimeScale(float scale);
  float timeScale() const { return clock_.timeScale(); }

  // Backends.
  template <class T>
  T& addSystem(std::unique_ptr<T> system);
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
  uint64_t sceneLoads() const { return sceneLoads_; }

  // Objects.
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  // A copy of `source` and its children with every copyable component, placed at the given
  // world placement under `parent` (nullptr: the scene root).
  SceneObject& instantiate(const SceneObject& source, const Vec3& position, const Quat& rotation,
                           SceneObject* parent = nullptr);
  // Removes the object and its children at the end of the frame.
  void destroy(SceneObject& object);
  // Removes one component at the end of the frame.
  void destroy(Component& component);
  // Moves the object's root into every next scene.
  void dontDestroyOnLoad(SceneObject& object);

  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  // The first active object with exactly this tag, in hierarchy order, or nullptr.
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  // An object by its path from the scene root ("Canvas/Pause/Resume"), active or not.
  SceneObject* find(std::string_view path) const;
  template <class T>
  T* findObjectOfType() const;

  // UI: press a button by object path, the same way a pointer press does. Returns false (and
  // traces why) when there is no such button or it is hidden or not interactable.
  bool press(std::string_view path);
  bool setToggle(std::string_view path, bool on);
  // Runs a button's handler as a press; UI backends call this. Refused (and traced) while a
  // modal object covers the button.
  void click(class Button& button);

  // The tree of the platform's overlays (ads, service dialogs): UI backends draw it after
  // every other object, so it covers the game's own UI.
  void setOverlayRoot(SceneObject* root) { overlayRoot_ = root; }
  SceneObject* overlayRoot() const { return overlayRoot_.get(); }
  // Modal objects: while one is shown, only buttons inside it take presses, scripted or
  // pointer, as a dialog or a full-window ad covers the game underneath. Game panels and the
  // platform's overlays push and remove their own; an overlay outranks any game panel, and
  // otherwise the one pushed last wins.
  void pushModal(SceneObject& object);
  void removeModal(const SceneObject& object);
  // The modal object in force, or nullptr.
  SceneObject* modal() const;
  // False while a modal object covers `object`; UI backends check it before delivering drags
  // and held buttons, which do not go through click().
  bool reachable(const SceneObject& object) const;

  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  friend class SceneObject;
  friend class Component;

  void inputPhase();
  void physicsPhase();
  void startPhase();
  template <class Hook>
  void runHooks(int list, Hook hook);
  void endOfFrame();

  // Activation bookkeeping.
  void refreshActivation(SceneObject& object);
  void refreshLive(Component& component);
  void registerHooks(Component& component);
  void unregisterHooks(Component& component);
  void componentAttached(Component& component);
  void tearDown(SceneObject& object);
  void activateTree(SceneObject& object);
  bool building() const { return buildTarget_ != nullptr; }

  void applyDestroys();
  bool switchScene();
  void buildScene(const std::string& name, std::vector<std::unique_ptr<SceneObject>>& into);

  Clock clock_;
  Trace trace_;
  Log log_{trace_};
  Input input_;
  Audio audio_;
  Screen screen_;
  RenderSettings renderSettings_;
  std::unique_ptr<PreferenceStore> store_;
  TimerQueue timers_;

  std::vector<std::unique_ptr<System>> systems_;
  std::map<std::type_index, System*> systemsByType_;

  std::map<std::string, SceneBuilder, std::less<>> builders_;
  std::string sceneName_;
  uint64_t sceneLoads_ = 0;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<std::unique_ptr<SceneObject>>* buildTarget_ = nullptr;

  std::string pendingScene_;
  bool pendingAsync_ = false;
  std::string stagedScene_;
  std::vector<std::unique_ptr<SceneObject>> staged_;
  bool stagedReady_ = false;

  std::vector<Component*> hookLists_[3];
  bool hookListsDirty_[3] = {false, false, false};
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<SceneObject>> pendingDestroy_;
  std::vector<Ref<Component>> pendingRemove_;
  double physicsAccumulator_ = 0.0;
  bool quitRequested_ = false;
  Ref<SceneObject> overlayRoot_;
  std::vector<Ref<SceneObject>> modals_;
};

template <class T>
T& Runtime::addSystem(std::unique_ptr<T> system) {
  T& ref = *system;
  systemsByType_[typeid(T)] = system.get();
  systems_.push_back(std::move(system));
  return ref;
}

template <class T>
T* Runtime::system() const {
  auto it = systemsByType_.find(typeid(T));
  if (it != systemsByType_.end()) return static_cast<T*>(it->second);
  for (const auto& s : systems_) {
    if (auto* t = dynamic_cast<T*>(s.get())) return t;
  }
  return nullptr;
}

template <class T>
T* Runtime::findObjectOfType() const {
  for (const auto& root : roots_) {
    if (T* t = root->getInChildren<T>()) return t;
  }
  return nullptr;
}

}  // namespace engine
