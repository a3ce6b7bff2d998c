#pragma once
// UI routing: presses and toggles by object path (scripts, tests) and from UI backends, and
// the modal stack that decides which buttons a press can reach.
//
// While a modal object is shown, only buttons inside it take presses, scripted or pointer, as
// a dialog or a full-window ad covers the game underneath. Game panels and the platform's
// overlays push and remove their own; an overlay outranks any game panel, and otherwise the
// one pushed last wins. Every refusal goes to the trace with its reason.

#include <string_view>
#include <vector>

#include "engine/object.hpp"
#include "engine/ref.hpp"

namespace engine {

class Button;
class ObjectTree;
class Trace;

class UiRouter {
 public:
  UiRouter(const ObjectTree& objects, Trace& trace) : objects_(objects), trace_(trace) {}

  // Presses a button by object path, the same way a pointer press does. Returns false when
  // there is no such button or it is hidden, not interactable or covered.
  bool press(std::string_view path);
  bool setToggle(std::string_view path, bool on);
  // Runs a button's handler as a press; UI backends call this. Refused while covered.
  void click(Button& button);

  // The tree of the platform's overlays (ads, service dialogs): UI backends draw it after
  // every other object, so it covers the game's own UI.
  void setOverlayRoot(SceneObject* root) { overlayRoot_ = root; }
  SceneObject* overlayRoot() const { return overlayRoot_.get(); }

  void pushModal(SceneObject& object);
  void removeModal(const SceneObject& object);
  // The modal object in force, or nullptr.
  SceneObject* modal() const;
  // Whether the modal object in force is one of the platform's overlays (a full-window ad, a
  // service's dialog): the game underneath is out of sight, so its clocks should wait.
  bool overlayCovers() const;
  // False while a modal object covers `object`; UI backends check it before delivering drags
  // and held buttons, which do not go through click().
  bool reachable(const SceneObject& object) const;

 private:
  const ObjectTree& objects_;
  Trace& trace_;
  Ref<SceneObject> overlayRoot_;
  std::vector<Ref<SceneObject>> modals_;
};

}  // namespace engine
