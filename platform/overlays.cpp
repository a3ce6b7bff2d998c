/*
 * Creates the shared root object for overlays and the panels, labels and buttons placed under it,
 * and supplies the desktop context's clock and its reporting of database failures. The root is
 * made on first use through root(), which the other overlay calls go through when they need a
 * parent or a timer owner. Overlays opened with open() are taken down with close(), which also
 * ends their modal state.
 */
#include <algorithm>
#include <chrono>

#include "platform/desktop_context.hpp"
#include "platform/trace_kinds.hpp"

namespace platform {

engine::SceneObject& Overlays::root() {
  // Reused while root_ still resolves; otherwise a new root, host and "Banners" child are built
  // and registered with the runtime.
  if (engine::SceneObject* r = root_.get(); r && host_) return *r;
  engine::SceneObject& r = runtime_.createObject("PlatformOverlays");
  runtime_.dontDestroyOnLoad(r);
  host_ = &r.add<OverlayHost>();
  root_ = &r;
  runtime_.createObject("Banners", &r);
  runtime_.setOverlayRoot(&r);
  return r;
}

engine::SceneObject& Overlays::banners() {
  return *root().find("Banners");
}

engine::SceneObject& Overlays::open(const std::string& name, bool modal, engine::Color color) {
  engine::SceneObject& o = runtime_.createObject(name, &root());
  auto& panel = o.add<engine::Panel>();
  panel.rect = {0.0f, 0.0f, engine::kReferenceWidth, engine::kReferenceHeight};
  panel.color = color;
  panel.rounding = 0.0f;
  if (modal) {
    runtime_.pushModal(o);
  }
  return o;
}

void Overlays::close(engine::SceneObject& overlay) {
  overlay.setActive(false);
  runtime_.destroy(overlay);
  // Called for each overlay, modal or not, since close() is not told how it was opened.
  runtime_.removeModal(overlay);
}

void Overlays::afterRealtime(double seconds, std::function<void()> step) {
  // Called for its side effect: it makes sure host_ is set before the next line dereferences it.
  root();
  runtime_.afterRealtime(seconds, *host_, std::move(step));
}

engine::Label& Overlays::label(engine::SceneObject& parent, const std::string& name,
                               const std::string& text, engine::Rect rect, float fontSize,
                               engine::Align align) {
  auto& l = runtime_.createObject(name, &parent).add<engine::Label>();
  l.rect = rect;
  l.text = text;
  l.fontSize = fontSize;
  l.align = align;
  return l;
}

engine::Button& Overlays::button(engine::SceneObject& parent, const std::string& name,
                                 const std::string& text, engine::Rect rect,
                                 std::function<void()> onClick) {
  auto& b = runtime_.createObject(name, &parent).add<engine::Button>();
  b.rect = rect;
  b.text = text;
  b.fontSize = 22.0f;
  b.color = {0.95f, 0.75f, 0.2f, 1.0f};
  b.onClick = std::move(onClick);
  return b;
}

int64_t DesktopContext::now() const {
  if (options.now) return options.now();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void DesktopContext::storeFailed(const std::string& what) {
  // Each failure is traced, but the warning is logged once per distinct `what`, so a statement
  // that keeps failing does not flood the log. Without a database the error text is left empty.
  trace(trace_kinds::StoreFailed,
        {{"what", what}, {"error", db ? db->lastError() : std::string()}});
  if (std::find(failuresLogged_.begin(), failuresLogged_.end(), what) != failuresLogged_.end())
    return;
  failuresLogged_.push_back(what);
  runtime.log().warn("services.db: could not " + what +
                     (db ? ": " + db->lastError() : std::string()));
}

}  // namespace platform
