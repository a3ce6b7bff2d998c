#include "engine/runtime.hpp"

#include "engine/widgets.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kUpdateList = 0;
constexpr int kLateList = 1;
constexpr int kFixedList = 2;
constexpr uint8_t kListBit[3] = {1, 2, 4};

nlohmann::json toJson(const PrefValue& v) {
  return std::visit([](const auto& x) { return nlohmann::json(x); }, v);
}
}  // namespace

Runtime::Runtime(std::unique_ptr<PreferenceStore> store)
    : audio_(trace_, std::make_unique<RecordingAudioBackend>()) {
  trace_.setClock([this] { return std::make_pair(clock_.frameCount(), clock_.time()); });
  setStore(store ? std::move(store) : std::make_unique<MemoryStore>());
}

Runtime::~Runtime() {
  for (auto& root : roots_) tearDown(*root);
  roots_.clear();
  staged_.clear();
}

void Runtime::setStore(std::unique_ptr<PreferenceStore> store) {
  store_ = std::move(store);
  store_->onWrite = [this](std::string_view key, const PrefValue& value) {
    trace_.emit("pref.set", {{"key", key}, {"value", toJson(value)}});
  };
  store_->onWarning = [this](std::string_view text) { log_.warn(text); };
}

void Runtime::setTimeScale(float scale) {
  if (scale == clock_.timeScale()) return;
  clock_.setTimeScale(scale);
  trace_.emit("time.scale", {{"scale", scale}});
}

// ---- The frame --------------------------------------------------------------------------

void Runtime::frame(double realDt) {
  clock_.beginFrame(realDt);
  inputPhase();
  physicsPhase();
  startPhase();
  runHooks(kUpdateList, [](Component& c) { c.onUpdate(); });
  timers_.runDue(clock_.time(), clock_.realtime());
  runHooks(kLateList, [](Component& c) { c.onLateUpdate(); });
  for (auto& s : systems_) s->onDraw(*this);
  endOfFrame();
}

void Runtime::runFor(double seconds, double dt) {
  const double end = clock_.realtime() + seconds - dt * 0.5;
  while (clock_.realtime() < end && !quitRequested_) frame(dt);
}

void Runtime::inputPhase() {
  for (auto& s : systems_) s->onInput(*this);
}

void Runtime::physicsPhase() {
  const double step = clock_.fixedStep();
  physicsAccumulator_ += clock_.delta_;
  while (physicsAccumulator_ >= step - 1e-9) {
    physicsAccumulator_ -= step;
    clock_.inFixedStep_ = true;
    runHooks(kFixedList, [](Component& c) { c.onFixedUpdate(); });
    for (auto& s : systems_) s->onFixedStep(*this, step);
    clock_.inFixedStep_ = false;
  }
  physicsAccumulator_ = std::max(0.0, physicsAccumulator_);
}

void Runtime::startPhase() {
  std::vector<Ref<Component>> starting;
  starting.swap(pendingStart_);
  for (auto& ref : starting) {
    Component* c = ref.get();
    if (!c || !c->live_ || c->started_) continue;
    c->started_ = true;
    registerHooks(*c);
    c->onStart();
  }
}

template <class Hook>
void Runtime::runHooks(int list, Hook hook) {
  auto& hooks = hookLists_[list];
  const size_t n = hooks.size();
  for (size_t i = 0; i < n; ++i) {
    if (Component* c = hooks[i]) hook(*c);
  }
  if (!hookListsDirty_[list]) return;
  size_t out = 0;
  for (Component* c : hooks) {
    if (!c) continue;
    c->slot_[list] = static_cast<int32_t>(out);
    hooks[out++] = c;
  }
  hooks.resize(out);
  hookListsDirty_[list] = false;
}

void Runtime::endOfFrame() {
  applyDestroys();
  // A scene that comes to life here may destroy objects at creation (duplicate singletons);
  // those go before the scene's first frame.
  if (switchScene()) applyDestroys();
  input_.endFrame();
}

void Runtime::applyDestroys() {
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
    if (!o) continue;
    tearDown(*o);
    auto* rootList = o->root().rootList_;
    auto& list = o->parent_ ? o->parent_->children_ : *rootList;
    std::erase_if(list, [o](const auto& p) { return p.get() == o; });
  }
  pendingDestroy_.clear();
}

// ---- Activation -------------------------------------------------------------------------

void Runtime::refreshActivation(SceneObject& o) {
  const bool active = o.activeSelf_ && !o.destroying_ && (!o.parent_ || o.parent_->activeInHierarchy_);
  if (active == o.activeInHierarchy_) return;
  o.activeInHierarchy_ = active;
  if (!building()) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (active && !c.created_) {
        c.created_ = true;
        c.onCreate();
      }
      refreshLive(c);
    }
  }
  for (size_t i = 0; i < o.children_.size(); ++i) refreshActivation(*o.children_[i]);
}

void Runtime::refreshLive(Component& c) {
  const bool live = !building() && c.created_ && !c.removed_ && c.enabled_ && c.object_->activeInHierarchy_;
  if (live == c.live_) return;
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

void Runtime::registerHooks(Component& c) {
  for (int list = 0; list < 3; ++list) {
    if (!(c.hooks_ & kListBit[list]) || c.slot_[list] >= 0) continue;
    c.slot_[list] = static_cast<int32_t>(hookLists_[list].size());
    hookLists_[list].push_back(&c);
  }
}

void Runtime::unregisterHooks(Component& c) {
  for (int list = 0; list < 3; ++list) {
    if (c.slot_[list] < 0) continue;
    hookLists_[list][c.slot_[list]] = nullptr;
    c.slot_[list] = -1;
    hookListsDirty_[list] = true;
  }
}

void Runtime::componentAttached(Component& c) {
  if (building() || !c.object_->activeInHierarchy_) return;
  c.created_ = true;
  c.onCreate();
  refreshLive(c);
}

void Runtime::activateTree(SceneObject& o) {
  o.activeInHierarchy_ = o.activeSelf_ && !o.destroying_ && (!o.parent_ || o.parent_->activeInHierarchy_);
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

void Runtime::tearDown(SceneObject& o) {
  o.destroying_ = true;
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    c.removed_ = true;
    refreshLive(c);
    if (c.created_) {
      c.created_ = false;
      c.onDestroy();
    }
  }
  for (size_t i = 0; i < o.children_.size(); ++i) tearDown(*o.children_[i]);
}

// ---- Objects ----------------------------------------------------------------------------

SceneObject& Runtime::createObject(std::string name, SceneObject* parent) {
  auto object = std::make_unique<SceneObject>(*this, std::move(name));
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

SceneObject& Runtime::instantiate(const SceneObject& source, const Vec3& position, const Quat& rotation,
                                  SceneObject* parent) {
  // Copy the whole tree first and bring it to life afterwards, as a scene load does.
  std::vector<std::unique_ptr<SceneObject>> holder;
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
  o.setPosition(position);
  o.setRotation(rotation);
  if (!building()) activateTree(o);
  return o;
}

void Runtime::destroy(SceneObject& object) {
  if (object.destroying_) return;
  pendingDestroy_.emplace_back(object);
}

void Runtime::destroy(Component& component) { pendingRemove_.emplace_back(component); }

void Runtime::dontDestroyOnLoad(SceneObject& object) { object.root().survivesLoads_ = true; }

SceneObject* Runtime::findWithTag(std::string_view tag) const {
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

std::vector<SceneObject*> Runtime::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
    if (!o.activeInHierarchy_ || o.destroying_) return;
    if (o.tag_ == tag) out.push_back(&o);
    for (const auto& c : o.children_) visit(*c);
  };
  for (const auto& root : roots_) visit(*root);
  return out;
}

SceneObject* Runtime::find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->name_ != first || root->destroying_) continue;
    if (slash == std::string_view::npos) return root.get();
    if (SceneObject* found = root->find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

// ---- Timed steps ------------------------------------------------------------------------

void Runtime::after(double seconds, const Component& owner, std::function<void()> step) {
  timers_.add(clock_.time() + seconds, false, &owner, std::move(step));
}

void Runtime::afterRealtime(double seconds, const Component& owner, std::function<void()> step) {
  timers_.add(clock_.realtime() + seconds, true, &owner, std::move(step));
}

// ---- Scenes -----------------------------------------------------------------------------

void Runtime::registerScene(std::string name, SceneBuilder builder) {
  builders_[std::move(name)] = std::move(builder);
}

void Runtime::loadScene(std::string_view name) {
  trace_.emit("scene.request", {{"scene", name}, {"async", false}});
  pendingScene_ = name;
  pendingAsync_ = false;
}

void Runtime::loadSceneAsync(std::string_view name) {
  trace_.emit("scene.request", {{"scene", name}, {"async", true}});
  pendingScene_ = name;
  pendingAsync_ = true;
}

void Runtime::startScene(std::string_view name) {
  pendingScene_ = name;
  pendingAsync_ = false;
  if (switchScene()) applyDestroys();
}

void Runtime::buildScene(const std::string& name, std::vector<std::unique_ptr<SceneObject>>& into) {
  auto* saved = buildTarget_;
  buildTarget_ = &into;
  builders_.find(name)->second(*this);
  buildTarget_ = saved;
}

bool Runtime::switchScene() {
  std::string name;
  std::vector<std::unique_ptr<SceneObject>> fresh;
  if (!pendingScene_.empty()) {
    name = std::move(pendingScene_);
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
      trace_.emit("scene.built", {{"scene", name}});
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

  // Leave the old scene: survivors move on, everything else ends with its timed steps.
  std::vector<std::unique_ptr<SceneObject>> survivors;
  for (auto& root : roots_) {
    if (root->survivesLoads_ && !root->destroying_) {
      survivors.push_back(std::move(root));
    } else {
      tearDown(*root);
    }
  }
  roots_.clear();
  timers_.discardUnless([](const Component* owner) {
    return owner && owner->object_->root().survivesLoads_;
  });
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                     [](const Ref<Component>& r) { return !r; }),
                      pendingStart_.end());

  roots_ = std::move(survivors);
  for (auto& root : fresh) roots_.push_back(std::move(root));
  for (auto& root : roots_) root->rootList_ = &roots_;
  sceneName_ = name;
  ++sceneLoads_;
  trace_.emit("scene.loaded", {{"scene", name}});
  // Survivors are live already; the new objects come to life in hierarchy order.
  for (size_t i = 0; i < roots_.size(); ++i) {
    if (!roots_[i]->survivesLoads_) activateTree(*roots_[i]);
  }
  for (auto& s : systems_) s->onSceneLoaded(*this);
  return true;
}

// ---- UI ---------------------------------------------------------------------------------

bool Runtime::press(std::string_view path) {
  SceneObject* o = find(path);
  Button* button = o ? o->get<Button>() : nullptr;
  if (!button) {
    trace_.emit("ui.refused", {{"path", path}, {"why", "no such button"}});
    return false;
  }
  if (!button->isLive() || !button->interactable) {
    trace_.emit("ui.refused", {{"path", path}, {"why", "hidden or not interactable"}});
    return false;
  }
  if (!reachable(button->object())) {
    trace_.emit("ui.refused", {{"path", path}, {"why", "covered by an overlay"}});
    return false;
  }
  click(*button);
  return true;
}

void Runtime::pushModal(SceneObject& object) {
  removeModal(object);
  modals_.emplace_back(object);
}

void Runtime::removeModal(const SceneObject& object) {
  std::erase_if(modals_, [&](const Ref<SceneObject>& r) { return !r || r.get() == &object; });
}

SceneObject* Runtime::modal() const {
  const SceneObject* overlays = overlayRoot_.get();
  SceneObject* top = nullptr;
  for (auto it = modals_.rbegin(); it != modals_.rend(); ++it) {
    SceneObject* o = it->get();
    if (!o) continue;
    if (!top) top = o;
    for (const SceneObject* p = o; overlays && p; p = p->parent()) {
      if (p == overlays) return o;
    }
  }
  return top;
}

bool Runtime::reachable(const SceneObject& object) const {
  const SceneObject* cover = modal();
  if (!cover) return true;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    if (o == cover) return true;
  }
  return false;
}

void Runtime::click(Button& button) {
  if (!reachable(button.object())) {
    trace_.emit("ui.refused", {{"path", button.object().path()}, {"why", "covered by an overlay"}});
    return;
  }
  trace_.emit("ui.press", {{"path", button.object().path()}});
  if (button.onClick) button.onClick();
}

bool Runtime::setToggle(std::string_view path, bool on) {
  SceneObject* o = find(path);
  Toggle* toggle = o ? o->get<Toggle>() : nullptr;
  if (!toggle || !toggle->isLive()) {
    trace_.emit("ui.refused", {{"path", path}, {"why", "no live toggle"}});
    return false;
  }
  if (!reachable(toggle->object())) {
    trace_.emit("ui.refused", {{"path", path}, {"why", "covered by an overlay"}});
    return false;
  }
  trace_.emit("ui.toggle", {{"path", path}, {"on", on}});
  toggle->setIsOn(on);
  return true;
}

}  // namespace engine
