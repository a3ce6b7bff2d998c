#pragma once
// What the desktop stand-ins share: the runtime, the options, services.db and the overlays.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime.hpp"
#include "engine/store/database.hpp"
#include "engine/widgets.hpp"
#include "platform/desktop_platform.hpp"

namespace platform {

// Marks the overlays' root object and owns their timed steps, so they survive scene loads.
class OverlayHost : public engine::Component {};

// The overlays of the stand-ins: one root object surviving scene loads, full-window overlays
// stacked on it, each modal one pushed onto the runtime's modal objects while it is open.
class Overlays {
 public:
  explicit Overlays(engine::Runtime& runtime) : runtime_(runtime) {}

  // The root, created on first use (and again if something destroyed it).
  engine::SceneObject& root();
  // The banners' layer: the root's first child, so full-window overlays cover banners.
  engine::SceneObject& banners();
  // A full-window panel named `name` under the root; `modal` blocks presses underneath.
  engine::SceneObject& open(const std::string& name, bool modal, engine::Color color);
  // Hides the overlay at once and removes it at the end of the frame.
  void close(engine::SceneObject& overlay);
  // Runs `step` after `seconds` of real time, also across scene loads and while paused.
  void afterRealtime(double seconds, std::function<void()> step);

  engine::Label& label(engine::SceneObject& parent, const std::string& name,
                       const std::string& text, engine::Rect rect, float fontSize = 24.0f,
                       engine::Align align = engine::Align::Center);
  engine::Button& button(engine::SceneObject& parent, const std::string& name,
                         const std::string& text, engine::Rect rect, std::function<void()> onClick);

 private:
  engine::Runtime& runtime_;
  engine::Ref<engine::SceneObject> root_;
  engine::Ref<OverlayHost> host_;
};

struct DesktopContext {
  DesktopContext(engine::Runtime& rt, DesktopOptions opts)
      : runtime(rt), options(std::move(opts)), overlays(rt) {}

  engine::Runtime& runtime;
  DesktopOptions options;
  std::unique_ptr<engine::Database> db;  // services.db, or an in-memory one if it cannot open
  Overlays overlays;

  const DesktopSettings& settings() const { return options.settings; }
  bool headless() const { return options.headless; }
  int64_t now() const;
  void trace(std::string_view kind, nlohmann::json data = nlohmann::json::object()) {
    runtime.trace().emit(kind, std::move(data));
  }
  // Logs a failed services.db statement once per kind of operation.
  void storeFailed(const std::string& what);

 private:
  std::vector<std::string> failuresLogged_;
};

}  // namespace platform
