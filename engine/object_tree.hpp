#pragma once
// The running scene's object tree and the bookkeeping that brings its components to life.
//
// An object is active in the hierarchy while it and all its parents are active; a component
// is live while it is enabled on such an object. Only live components are in the lists of
// per-frame hooks, so a frame never visits a component that would do nothing. Destroys and
// removals wait for the end of the frame. While a scene is being built its objects stay
// lifeless, and come to life together when the scene is entered.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/ref.hpp"

namespace engine {

class Runtime;

using SceneRoots = std::vector<std::unique_ptr<SceneObject>>;

class ObjectTree {
 public:
  explicit ObjectTree(Runtime& runtime) : runtime_(runtime) {}
  ObjectTree(const ObjectTree&) = delete;
  ObjectTree& operator=(const ObjectTree&) = delete;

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

  const SceneRoots& roots() const { return roots_; }
  // The first active object with exactly this tag, in hierarchy order, or nullptr.
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  // An object by its path from the scene root ("Canvas/Pause/Resume"), active or not.
  SceneObject* find(std::string_view path) const;
  template <class T>
  T* findObjectOfType() const;

  // The frame's steps on the tree, each called once per frame (the fixed one per step).
  void fixedUpdate();
  // onStart of the components that became live since the last call.
  void start();
  void update();
  void lateUpdate();
  // Removed components and destroyed objects go.
  void applyDestroys();

  // Runs `build` with every root it creates going to `into`, lifeless.
  void build(SceneRoots& into, const std::function<void()>& build);
  // Tears down every root that does not survive scene loads.
  void leaveScene();
  // Appends `fresh` to the surviving roots and brings it to life in hierarchy order.
  void enterScene(SceneRoots fresh);
  // Tears down and frees every root; the runtime's last act.
  void clear();

 private:
  friend class SceneObject;
  friend class Component;

  enum HookList { kUpdateList, kLateList, kFixedList, kHookLists };
  template <class Hook>
  void runHooks(HookList list, Hook hook);

  void refreshActivation(SceneObject& object);
  void refreshLive(Component& component);
  void registerHooks(Component& component);
  void unregisterHooks(Component& component);
  void componentAttached(Component& component);
  void tearDown(SceneObject& object);
  void activateTree(SceneObject& object);
  bool building() const { return buildTarget_ != nullptr; }

  Runtime& runtime_;
  SceneRoots roots_;
  SceneRoots* buildTarget_ = nullptr;
  std::vector<Component*> hookLists_[kHookLists];
  bool hookListsDirty_[kHookLists] = {false, false, false};
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<SceneObject>> pendingDestroy_;
  std::vector<Ref<Component>> pendingRemove_;
};

template <class T>
T* ObjectTree::findObjectOfType() const {
  for (const auto& root : roots_) {
    if (T* t = root->getInChildren<T>()) return t;
  }
  return nullptr;
}

}  // namespace engine
