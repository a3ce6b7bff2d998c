#pragma once
// Draws the live widgets over the scene with Dear ImGui and turns pointer events into presses,
// holds and drags (see ui_layout.hpp). Needs a current OpenGL 3.3 context; the window backend
// makes one and feeds the pointer events in window pixels.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime.hpp"
#include "engine/ui/ui_layout.hpp"

struct ImGuiContext;
struct ImFont;
struct ImDrawList;

namespace engine {

namespace gl {
class ShaderFolder;
}
class UiGl;

class UiSystem : public System {
 public:
  // `keys` merges held keys with the other input devices; null keeps them to itself. Throws,
  // naming the file, when a shader of `shaders` cannot be read, compiled or linked.
  explicit UiSystem(const gl::ShaderFolder& shaders, KeySources* keys = nullptr);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  void onInput(Runtime& rt) override;
  void onDraw(Runtime& rt) override;

  // Pointer events in window pixels, handled in order at the next input phase. Each finger on
  // a touch screen is a pointer of its own (so a pedal can be held while steering); the mouse is
  // pointer kMouse.
  static constexpr int64_t kMouse = -1;
  void pointerMoved(Vec2 pixels, int64_t pointer = kMouse);
  void pointerPressed(Vec2 pixels, int64_t pointer = kMouse);
  void pointerReleased(Vec2 pixels, int64_t pointer = kMouse);
  void wheel(Vec2 pixels, float notches);

  // Window rectangle of a live widget as last laid out; an empty rect when it is not shown.
  Rect windowRect(const Widget& widget) const;
  const UiTransform& transform() const { return transform_; }
  // The font file in use, or empty for ImGui's own.
  const std::string& fontFile() const { return fontFile_; }
  // Sizes the font atlas holds, in pixels, smallest first; and how often it was baked.
  const std::vector<float>& fontSizes() const { return fontSizes_; }
  int fontBakes() const { return fontBakes_; }
  // Drawing can be turned off (benchmarks compare with and without).
  void setDrawing(bool on) { drawing_ = on; }

 private:
  struct Event {
    enum Kind { Move, Press, Release, Wheel } kind;
    Vec2 at;
    int64_t pointer = kMouse;
    float amount = 0.0f;
  };
  UiPointer& pointer(int64_t id);
  void layout(Runtime& rt);
  void drawItem(ImDrawList& dl, const UiItem& item);
  // The ring round the control that has the keyboard focus.
  void drawFocus(ImDrawList& dl, const UiItem& item);
  ImFont* fontFor(float pixels) const;
  float textPixels(const UiItem& item) const;
  void bakeFonts(const std::vector<float>& wanted);
  void text(ImDrawList& dl, const std::string& s, const Rect& r, float size, Align align,
            uint32_t color, bool shadow, bool wrap);

  std::unique_ptr<UiGl> gl_;
  ImGuiContext* context_ = nullptr;
  std::vector<ImFont*> fonts_;
  std::vector<float> fontSizes_;
  std::vector<float> wanted_;
  std::vector<char> fontData_;
  std::string fontFile_;
  int fontBakes_ = 0;
  std::vector<Event> queue_;
  std::vector<UiItem> items_;
  UiTransform transform_;
  std::map<int64_t, UiPointer> pointers_;
  KeySources ownKeys_;
  KeySources* keys_ = &ownKeys_;
  bool drawing_ = true;
};

}  // namespace engine
