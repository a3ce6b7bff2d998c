#pragma once
// Scene objects and their components.
//
// A SceneObject has a name, a tag, an own active flag, a placement (local position, rotation
// and scale; world values derived through the parents), ordered children and components.
// A Component is also a behaviour: it has an enabled flag and hooks the runtime calls.
// Hooks run only while the component is enabled and its object is active in the hierarchy,
// except onCreate, which runs once when the object is first active. The runtime never calls
// a hook a component does not override.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math.hpp"
#include "engine/ref.hpp"

namespace engine {

class Runtime;
class SceneObject;
class Widget;

inline constexpr std::string_view kUntagged = "Untagged";

struct ContactPoint {
  Vec3 point{0.0f};   // world position
  Vec3 normal{0.0f};  // world normal, pointing from the other object toward this one
};

struct Collision {
  Ref<SceneObject> other;
  Vec3 relativeVelocity{0.0f};  // taken before the solver resolved the contact
  std::vector<ContactPoint> contacts;
};

class Component : public Lifetime {
 public:
  Component() = default;
  // Copies carry the fields of the derived class but none of the engine's bookkeeping.
  Component(const Component& other) : Lifetime(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  SceneObject& object() const { return *object_; }
  Runtime& runtime() const { return *runtime_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled, on an object active in the hierarchy, with its enable hook delivered.
  bool isLive() const { return live_; }

  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onStart() {}
  virtual void onUpdate() {}
  virtual void onLateUpdate() {}
  virtual void onFixedUpdate() {}
  virtual void onTriggerEnter(SceneObject& /*other*/) {}
  virtual void onCollisionEnter(const Collision& /*collision*/) {}
  virtual void onDestroy() {}

  // A copy for ObjectTree::instantiate; components that cannot be copied return nullptr and are
  // left out of the copy.
  virtual std::unique_ptr<Component> clone() const { return nullptr; }

  // This as a widget, if it is one. The UI looks at every component of every object a few
  // times a frame, and most are not widgets: a dynamic_cast that fails costs far more.
  virtual Widget* asWidget() { return nullptr; }

 private:
  friend class SceneObject;
  friend class ObjectTree;

  enum Hook : uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };

  SceneObject* object_ = nullptr;
  Runtime* runtime_ = nullptr;  // kept here so per-frame hooks reach the clock in one step
  uint8_t hooks_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;
  bool started_ = false;
  bool removed_ = false;
  int32_t slot_[3] = {-1, -1, -1};  // index in the object tree's update, late and fixed lists
};

// Behaviour is the name the game uses for a component that acts.
using Behaviour = Component;

#define GATECRASH_CLONEABLE(Type)                               \
  std::unique_ptr<::engine::Component> clone() const override { \
    return std::make_unique<Type>(*this);                       \
  }

class SceneObject : public Lifetime {
 public:
  SceneObject(Runtime& runtime, std::string name);
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  Runtime& runtime() const { return *runtime_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  // Path from the scene root, names joined by '/'.
  std::string path() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  // True once the object is marked for destruction at the end of the frame.
  bool destroying() const { return destroying_; }

  // Hierarchy.
  SceneObject* parent() const { return parent_; }
  // Moves this object under `parent` (nullptr: to the scene root), keeping its world placement
  // when `keepWorld` is true.
  void setParent(SceneObject* parent, bool keepWorld = true);
  size_t childCount() const { return children_.size(); }
  SceneObject& child(size_t index) const { return *children_.at(index); }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  // A descendant by relative path ("Panel/Button"), or nullptr.
  SceneObject* find(std::string_view path) const;
  SceneObject& root();

  // Placement.
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& q);
  void setLocalScale(const Vec3& s);
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  Vec3 eulerAngles() const { return engine::eulerAngles(rotation()); }
  void setEulerAngles(const Vec3& degrees) { setRotation(fromEuler(degrees)); }
  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }
  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;
  void lookAt(const Vec3& worldTarget, const Vec3& up = kUp);
  // Turns the object about a world axis through a world point by `degrees`.
  void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
  // Counts every change of this object's own placement; backends compare it to notice moves.
  uint32_t placementVersion() const { return placementVersion_; }
  // Counts every change of this object's world placement, its own or a parent's, so a backend
  // notices a move without walking up the tree.
  uint32_t worldVersion() const { return worldVersion_; }
  // Marks the object as mirrored by a backend: from now on its world moves are counted in
  // Runtime::watchedMoves().
  void watchPlacement() { watched_ = true; }

  // Components.
  template <class T, class... Args>
  T& add(Args&&... args);
  // Adds a component whose fields were filled first, so its enable hook already sees them.
  template <class T>
  T& adopt(std::unique_ptr<T> component);
  template <class T>
  T* get() const;
  template <class T>
  T* getInChildren(bool includeInactive = false) const;
  template <class T>
  void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Delivers physics events to the live components of this object.
  void sendTriggerEnter(SceneObject& other);
  void sendCollisionEnter(const Collision& collision);

 private:
  friend class Component;
  friend class ObjectTree;
  friend class Runtime;

  template <class T>
  static constexpr uint8_t hookMask();
  Component& attach(std::unique_ptr<Component> component, uint8_t hooks);
  void changed();
  void worldChanged();

  Runtime* runtime_;
  std::string name_;
  std::string tag_{kUntagged};
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{kIdentity};
  Vec3 localScale_{1.0f};
  uint32_t placementVersion_ = 0;
  uint32_t worldVersion_ = 0;
  bool watched_ = false;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  bool survivesLoads_ = false;
  // The list that owns this object while it is a scene root.
  std::vector<std::unique_ptr<SceneObject>>* rootList_ = nullptr;
};

// Shows or hides a referenced object; a reference to nothing (never set, or destroyed) is
// left alone, as a scene's missing reference is.
inline void show(const Ref<SceneObject>& object, bool on) {
  if (object) object->setActive(on);
}

template <class T>
constexpr uint8_t SceneObject::hookMask() {
  uint8_t mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>)
    mask |= Component::kUpdate;
  if constexpr (!std::is_same_v<decltype(&T::onLateUpdate), void (Component::*)()>)
    mask |= Component::kLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::onFixedUpdate), void (Component::*)()>)
    mask |= Component::kFixedUpdate;
  return mask;
}

template <class T, class... Args>
T& SceneObject::add(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  return static_cast<T&>(attach(std::make_unique<T>(std::forward<Args>(args)...), hookMask<T>()));
}

template <class T>
T& SceneObject::adopt(std::unique_ptr<T> component) {
  static_assert(std::is_base_of_v<Component, T>);
  return static_cast<T&>(attach(std::move(component), hookMask<T>()));
}

template <class T>
T* SceneObject::get() const {
  for (const auto& c : components_) {
    if (c->removed_) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
T* SceneObject::getInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = get<T>()) return t;
  for (const auto& child : children_) {
    if (T* t = child->getInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
void SceneObject::getAllInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_) {
    if (c->removed_) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  for (const auto& child : children_) child->getAllInChildren(out, includeInactive);
}

}  // namespace engine
