/*
 * Holds the scene roots and drives components through their life: created, live, started, removed.
 * Trees can be assembled quietly under a build target and woken afterwards by activateTree; later
 * changes to active flags or parents come through refreshActivation. Both end in refreshLive,
 * which sets live_, delivers the enable and disable hooks and feeds the start queue. start() then
 * enters components in the per-frame hook lists, so none is updated before its onStart call
 * begins. Destroy requests wait in queues until applyDestroys, so game code can make them in the
 * middle of a hook.
 */
#include "engine/object_tree.hpp"

#include <algorithm>

namespace engine {

namespace {
constexpr uint8_t kListBit[3] = {1, 2, 4};  // Component::Hook of each hook list
}  // namespace

SceneObject& ObjectTree::createObject(std::string name, SceneObject* parent) {
  auto object = std::make_unique<SceneObject>(runtime_, std::move(name));
  SceneObject& o = *object;
  if (parent) {
    o.parent_ = parent;
    o.activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(object));
  } else {
    auto& list = buildTarget_ ? *buildTarget_ : roots_;
    o.rootList_ = &list;
    list.push_back(std::move(object));
  }
  return o;
}

SceneObject& ObjectTree::instantiate(const SceneObject& source, const Vec3& position,
                                     const Quat& rotation, SceneObject* parent) {
  // Copy the whole tree first and bring it to life afterwards, as a scene load does.
  SceneRoots holder;
  // The copy grows in a holder apart from the live scene, so `parent` may even lie inside `source`
  // without the copy walking into itself.
  auto* saved = buildTarget_;
  buildTarget_ = &holder;
  std::function<void(const SceneObject&, SceneObject*)> copyTree = [&](const SceneObject& src,
                                                                       SceneObject* into) {
    SceneObject& copy = createObject(src.name(), into);
    copy.tag_ = src.tag_;
    copy.localPosition_ = src.localPosition_;
    copy.localRotation_ = src.localRotation_;
    copy.localScale_ = src.localScale_;
    copy.activeSelf_ = src.activeSelf_;
    copy.activeInHierarchy_ = copy.activeSelf_ && (!into || into->activeInHierarchy_);
    for (const auto& c : src.components_) {
      if (c->removed_) continue;
      // The hook mask is copied because it was worked out from the concrete type, which is not
      // known here.
      if (auto cloned = c->clone()) copy.attach(std::move(cloned), c->hooks_);
    }
    for (const auto& child : src.children_) copyTree(*child, &copy);
  };
  copyTree(source, nullptr);
  buildTarget_ = saved;

  std::unique_ptr<SceneObject> top = std::move(holder.front());
  SceneObject& o = *top;
  auto* rootList = parent ? nullptr : (buildTarget_ ? buildTarget_ : &roots_);
  if (parent) {
    o.parent_ = parent;
    parent->children_.push_back(std::move(top));
  } else {
    o.rootList_ = rootList;
    rootList->push_back(std::move(top));
  }
  // Placed after linking, as world values are converted through the parent, and before activation,
  // so onCreate sees the final placement.
  o.setPosition(position);
  o.setRotation(rotation);
  if (!building()) activateTree(o);
  return o;
}

void ObjectTree::destroy(SceneObject& object) {
  if (object.destroying_) return;
  pendingDestroy_.emplace_back(object);
}

void ObjectTree::destroy(Component& component) {
  pendingRemove_.emplace_back(component);
}

void ObjectTree::dontDestroyOnLoad(SceneObject& object) {
  object.root().survivesLoads_ = true;
}

SceneObject* ObjectTree::findWithTag(std::string_view tag) const {
  std::function<SceneObject*(SceneObject&)> visit = [&](SceneObject& o) -> SceneObject* {
    if (!o.activeInHierarchy_ || o.destroying_) return nullptr;
    if (o.tag_ == tag) return &o;
    for (const auto& c : o.children_) {
      if (SceneObject* found = visit(*c)) return found;
    }
    return nullptr;
  };
  for (const auto& root : roots_) {
    if (SceneObject* found = visit(*root)) return found;
  }
  return nullptr;
}

std::vector<SceneObject*> ObjectTree::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
    if (!o.activeInHierarchy_ || o.destroying_) return;
    if (o.tag_ == tag) out.push_back(&o);
    for (const auto& c : o.children_) visit(*c);
  };
  for (const auto& root : roots_) visit(*root);
  return out;
}

SceneObject* ObjectTree::find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->name_ != first || root->destroying_) continue;
    if (slash == std::string_view::npos) return root.get();
    // Another root may share the name, so a miss moves on to the next one.
    if (SceneObject* found = root->find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void ObjectTree::fixedUpdate() {
  runHooks(kFixedList, [](Component& c) { c.onFixedUpdate(); });
}

void ObjectTree::start() {
  std::vector<Ref<Component>> starting;
  // Swapped out so that components going live inside onStart queue for the next call.
  starting.swap(pendingStart_);
  for (auto& ref : starting) {
    Component* c = ref.get();
    // Switching on, off and on again before starting queues a component twice; started_ drops the
    // second entry. One that is off now is queued again when it next goes live.
    if (!c || !c->live_ || c->started_) continue;
    // Set before the hook, so turning off and on inside onStart registers the hooks again instead
    // of queueing a second start.
    c->started_ = true;
    registerHooks(*c);
    c->onStart();
  }
}

void ObjectTree::update() {
  runHooks(kUpdateList, [](Component& c) { c.onUpdate(); });
}

void ObjectTree::lateUpdate() {
  runHooks(kLateList, [](Component& c) { c.onLateUpdate(); });
}

// Components that go live during the loop wait for the next frame; the ones that stop leave
// a hole, closed up after the loop.
template <class Hook>
void ObjectTree::runHooks(HookList list, Hook hook) {
  auto& hooks = hookLists_[list];
  const size_t n = hooks.size();
  for (size_t i = 0; i < n; ++i) {
    if (Component* c = hooks[i]) hook(*c);
  }
  if (!hookListsDirty_[list]) return;
  size_t out = 0;
  for (Component* c : hooks) {
    if (!c) continue;
    // With [A, null, C], C moves from index 2 to 1, and its slot must follow or unregisterHooks
    // would clear the wrong entry.
    c->slot_[list] = static_cast<int32_t>(out);
    hooks[out++] = c;
  }
  hooks.resize(out);
  hookListsDirty_[list] = false;
}

void ObjectTree::applyDestroys() {
  // onDestroy may queue more removals; the size is read afresh so they are handled in this pass.
  for (size_t i = 0; i < pendingRemove_.size(); ++i) {
    Component* c = pendingRemove_[i].get();
    if (!c) continue;
    SceneObject& owner = c->object();
    c->removed_ = true;
    refreshLive(*c);
    if (c->created_) c->onDestroy();
    auto& list = owner.components_;
    std::erase_if(list, [c](const auto& p) { return p.get() == c; });
  }
  pendingRemove_.clear();

  for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
    SceneObject* o = pendingDestroy_[i].get();
    // Null when an earlier entry, such as its parent, already took this object with it.
    if (!o) continue;
    tearDown(*o);
    auto* rootList = o->root().rootList_;
    auto& list = o->parent_ ? o->parent_->children_ : *rootList;
    std::erase_if(list, [o](const auto& p) { return p.get() == o; });
  }
  pendingDestroy_.clear();
}

void ObjectTree::build(SceneRoots& into, const std::function<void()>& build) {
  auto* saved = buildTarget_;
  buildTarget_ = &into;
  build();
  buildTarget_ = saved;
}

void ObjectTree::leaveScene() {
  SceneRoots survivors;
  for (auto& root : roots_) {
    if (root->survivesLoads_ && !root->destroying_) {
      survivors.push_back(std::move(root));
    } else {
      tearDown(*root);
    }
  }
  roots_ = std::move(survivors);
  // Refs to freed components are null by now; survivors still waiting to start stay queued.
  std::erase_if(pendingStart_, [](const Ref<Component>& r) { return !r; });
}

void ObjectTree::enterScene(SceneRoots fresh) {
  for (auto& root : fresh) roots_.push_back(std::move(root));
  // Fresh roots still point at the list they were built in, and setParent and applyDestroys rely
  // on this pointer.
  for (auto& root : roots_) root->rootList_ = &roots_;
  // Survivors are live already. Index by index: objects created while one comes to life join
  // the list and are visited too.
  for (size_t i = 0; i < roots_.size(); ++i) {
    if (!roots_[i]->survivesLoads_) activateTree(*roots_[i]);
  }
}

void ObjectTree::clear() {
  for (auto& root : roots_) tearDown(*root);
  roots_.clear();
}

void ObjectTree::refreshActivation(SceneObject& o) {
  const bool active =
      o.activeSelf_ && !o.destroying_ && (!o.parent_ || o.parent_->activeInHierarchy_);
  // Stops where nothing changes: a child with its own flag off stays inactive when the parent
  // turns on, and its branch is left alone.
  if (active == o.activeInHierarchy_) return;
  o.activeInHierarchy_ = active;
  if (!building()) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (active && !c.created_) {
        // Set first, so that toggling the object inside onCreate cannot run the hook again.
        c.created_ = true;
        c.onCreate();
      }
      refreshLive(c);
    }
  }
  for (size_t i = 0; i < o.children_.size(); ++i) refreshActivation(*o.children_[i]);
}

void ObjectTree::refreshLive(Component& c) {
  const bool live =
      !building() && c.created_ && !c.removed_ && c.enabled_ && c.object_->activeInHierarchy_;
  if (live == c.live_) return;
  // Stored before the hooks, so a component may switch itself off inside onEnable and get its
  // onDisable.
  c.live_ = live;
  if (live) {
    if (c.started_) {
      registerHooks(c);
    } else {
      pendingStart_.emplace_back(c);
    }
    c.onEnable();
  } else {
    unregisterHooks(c);
    c.onDisable();
  }
}

void ObjectTree::registerHooks(Component& c) {
  for (int list = 0; list < kHookLists; ++list) {
    if (!(c.hooks_ & kListBit[list]) || c.slot_[list] >= 0) continue;
    c.slot_[list] = static_cast<int32_t>(hookLists_[list].size());
    hookLists_[list].push_back(&c);
  }
}

void ObjectTree::unregisterHooks(Component& c) {
  for (int list = 0; list < kHookLists; ++list) {
    if (c.slot_[list] < 0) continue;
    // Leaves a hole instead of erasing: runHooks may be walking this list, and the other
    // components' slots must stay right.
    hookLists_[list][c.slot_[list]] = nullptr;
    c.slot_[list] = -1;
    hookListsDirty_[list] = true;
  }
}

void ObjectTree::componentAttached(Component& c) {
  // onCreate waits until the object is first active; activateTree or refreshActivation delivers it
  // then.
  if (building() || !c.object_->activeInHierarchy_) return;
  c.created_ = true;
  c.onCreate();
  refreshLive(c);
}

// Unlike refreshActivation, this goes on when the flag is unchanged: built objects can already
// carry an active flag though their components have not had onCreate.
void ObjectTree::activateTree(SceneObject& o) {
  o.activeInHierarchy_ =
      o.activeSelf_ && !o.destroying_ && (!o.parent_ || o.parent_->activeInHierarchy_);
  if (o.activeInHierarchy_) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (!c.created_) {
        c.created_ = true;
        c.onCreate();
      }
      refreshLive(c);
    }
  }
  for (size_t i = 0; i < o.children_.size(); ++i) activateTree(*o.children_[i]);
}

void ObjectTree::tearDown(SceneObject& o) {
  o.destroying_ = true;
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    c.removed_ = true;
    refreshLive(c);
    if (c.created_) {
      // Cleared so that a second pass over this object does not repeat onDestroy.
      c.created_ = false;
      c.onDestroy();
    }
  }
  for (size_t i = 0; i < o.children_.size(); ++i) tearDown(*o.children_[i]);
}

}  // namespace engine
