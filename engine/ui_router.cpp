/*
 * Finds buttons and toggles by object path, checks that they can be used and passes the action on,
 * tracing each outcome. Scripted presses end in click(), the entry for UI backends, so both meet
 * the same modal check. modal() picks the object in force from the stack, and reachable() and
 * overlayCovers() build on its answer.
 */
#include "engine/ui_router.hpp"

#include "engine/object_tree.hpp"
#include "engine/trace.hpp"
#include "engine/trace_kinds.hpp"
#include "engine/widgets.hpp"

namespace engine {

bool UiRouter::press(std::string_view path) {
  SceneObject* o = objects_.find(path);
  Button* button = o ? o->get<Button>() : nullptr;
  if (!button) {
    trace_.emit(trace_kinds::UiRefused, {{"path", path}, {"why", "no such button"}});
    return false;
  }
  if (!button->isLive() || !button->interactable) {
    trace_.emit(trace_kinds::UiRefused, {{"path", path}, {"why", "hidden or not interactable"}});
    return false;
  }
  // click() checks this as well but returns nothing, so the test here is what lets press() report
  // false.
  if (!reachable(button->object())) {
    trace_.emit(trace_kinds::UiRefused, {{"path", path}, {"why", "covered by an overlay"}});
    return false;
  }
  click(*button);
  return true;
}

bool UiRouter::setToggle(std::string_view path, bool on) {
  SceneObject* o = objects_.find(path);
  Toggle* toggle = o ? o->get<Toggle>() : nullptr;
  if (!toggle || !toggle->isLive()) {
    trace_.emit(trace_kinds::UiRefused, {{"path", path}, {"why", "no live toggle"}});
    return false;
  }
  if (!reachable(toggle->object())) {
    trace_.emit(trace_kinds::UiRefused, {{"path", path}, {"why", "covered by an overlay"}});
    return false;
  }
  trace_.emit(trace_kinds::UiToggle, {{"path", path}, {"on", on}});
  toggle->setIsOn(on);
  return true;
}

void UiRouter::click(Button& button) {
  if (!reachable(button.object())) {
    trace_.emit(trace_kinds::UiRefused,
                {{"path", button.object().path()}, {"why", "covered by an overlay"}});
    return;
  }
  // Traced before the handler runs, so the press precedes whatever the handler emits; a button
  // without a handler is traced too.
  trace_.emit(trace_kinds::UiPress, {{"path", button.object().path()}});
  if (button.onClick) button.onClick();
}

void UiRouter::pushModal(SceneObject& object) {
  // Pushing an object again moves it to the top instead of listing it twice.
  removeModal(object);
  modals_.emplace_back(object);
}

void UiRouter::removeModal(const SceneObject& object) {
  // Entries whose object is gone are swept out as well.
  std::erase_if(modals_, [&](const Ref<SceneObject>& r) { return !r || r.get() == &object; });
}

// Searches from the newest entry down and returns the first one inside the overlay tree, else the
// newest live one. With an overlay pushed first and a game panel after it, the overlay still wins.
SceneObject* UiRouter::modal() const {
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

bool UiRouter::overlayCovers() const {
  const SceneObject* overlays = overlayRoot_.get();
  for (const SceneObject* p = modal(); overlays && p; p = p->parent()) {
    if (p == overlays) return true;
  }
  return false;
}

// Climbs the parents, so the modal object itself counts as inside.
bool UiRouter::reachable(const SceneObject& object) const {
  const SceneObject* cover = modal();
  if (!cover) return true;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    if (o == cover) return true;
  }
  return false;
}

}  // namespace engine
