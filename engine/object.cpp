/*
 * Carries out changes to the object tree and to placement, and hands physics events to components.
 * Activation and enable changes set a flag here, then the runtime's object tree works out what
 * follows from it. Only local placement is stored: world values are derived up the parent chain at
 * each read, and world setters convert back to local ones. Placement writes end in changed(),
 * which raises the world version through the whole subtree.
 */
#include "engine/object.hpp"

#include <algorithm>

#include "engine/runtime.hpp"

namespace engine {

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // A component not yet attached only stores the flag; attach() reports it to the object tree
  // later.
  if (object_) object_->runtime().objects_.refreshLive(*this);
}

SceneObject::SceneObject(Runtime& runtime, std::string name)
    : runtime_(&runtime), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

std::string SceneObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  runtime_->objects_.refreshActivation(*this);
}

SceneObject& SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

// Takes one name per step, the first child winning among equals: "Panel/Button" finds Panel, then
// Button under it. An empty path gives this object itself.
SceneObject* SceneObject::find(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const auto& c : at->children_) {
      if (c->name_ == name) {
        next = c.get();
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(at);
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  for (SceneObject* p = newParent; p; p = p->parent_) {
    if (p == this) return;  // would make a cycle
  }
  // Read before relinking, since both are derived through the old parent.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();

  // Only a scene root holds the list pointer, so it is fetched from the top while the old links
  // still stand.
  auto* rootList = root().rootList_;
  if (!rootList) return;
  auto& from = parent_ ? parent_->children_ : *rootList;
  auto it =
      std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
  if (it == from.end()) return;
  // Ownership is taken out first; erasing the entry while it still owned this object would destroy
  // it.
  std::unique_ptr<SceneObject> self = std::move(*it);
  from.erase(it);
  parent_ = newParent;
  auto& to = newParent ? newParent->children_ : *rootList;
  to.push_back(std::move(self));
  rootList_ = newParent ? nullptr : rootList;

  // Scale is not compensated: an object of local scale 1 moved under a parent of scale 2 doubles
  // in size.
  if (keepWorld) {
    setPosition(worldPos);
    setRotation(worldRot);
  }
  // Needed even without keepWorld: the local values are the same, but the world placement may not
  // be.
  changed();
  runtime_->objects_.refreshActivation(*this);
}

void SceneObject::changed() {
  ++placementVersion_;
  worldChanged();
}

void SceneObject::worldChanged() {
  ++worldVersion_;
  if (watched_) ++runtime_->watchedMoves_;
  for (const auto& child : children_) child->worldChanged();
}

void SceneObject::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  changed();
}

void SceneObject::setLocalRotation(const Quat& q) {
  // Normalising keeps rounding errors from building up over repeated turns.
  localRotation_ = glm::normalize(q);
  changed();
}

void SceneObject::setLocalScale(const Vec3& s) {
  localScale_ = s;
  changed();
}

Vec3 SceneObject::position() const {
  return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

Quat SceneObject::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

Vec3 SceneObject::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vec3 SceneObject::transformPoint(const Vec3& local) const {
  // Scale, then rotate, then move: with an unrotated object at x = 10 and scale 2, local x = 3
  // lands at 16.
  return position() + rotation() * (lossyScale() * local);
}

Vec3 SceneObject::inverseTransformPoint(const Vec3& world) const {
  const Vec3 s = lossyScale();
  const Vec3 local = glm::inverse(rotation()) * (world - position());
  // An axis scaled to zero has no inverse, so it gives 0 instead of dividing by zero.
  return {s.x != 0.0f ? local.x / s.x : 0.0f, s.y != 0.0f ? local.y / s.y : 0.0f,
          s.z != 0.0f ? local.z / s.z : 0.0f};
}

void SceneObject::setPosition(const Vec3& p) {
  setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void SceneObject::setRotation(const Quat& q) {
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void SceneObject::lookAt(const Vec3& worldTarget, const Vec3& upHint) {
  const Vec3 dir = worldTarget - position();
  // A target within a millionth of a unit gives no usable direction, so the rotation stays.
  if (glm::dot(dir, dir) < 1e-12f) return;
  setRotation(lookRotation(dir, upHint));
}

void SceneObject::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  const Quat turn = angleAxis(degrees, axis);
  setPosition(point + turn * (position() - point));
  setRotation(turn * rotation());
}

Component& SceneObject::attach(std::unique_ptr<Component> component, uint8_t hooks) {
  // The reference stays valid after the move below, as the component itself stays where it is on
  // the heap.
  Component& c = *component;
  c.object_ = this;
  c.runtime_ = runtime_;
  c.hooks_ = hooks;
  components_.push_back(std::move(component));
  runtime_->objects_.componentAttached(c);
  return c;
}

void SceneObject::sendTriggerEnter(SceneObject& other) {
  // A hook may destroy either object, so both are held by Ref and checked after each call. The
  // loop goes by index because a hook may also add components, which can reallocate the vector.
  Ref<SceneObject> self(this);
  Ref<SceneObject> otherRef(other);
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (!c.live_) continue;
    c.onTriggerEnter(other);
    if (!self || !otherRef) return;
  }
}

void SceneObject::sendCollisionEnter(const Collision& collision) {
  Ref<SceneObject> self(this);
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (!c.live_) continue;
    c.onCollisionEnter(collision);
    if (!self) return;
  }
}

}  // namespace engine
