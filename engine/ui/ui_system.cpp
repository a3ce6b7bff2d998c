#include "engine/ui/ui_system.hpp"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>

#include "engine/ui/focus_navigation.hpp"

namespace engine {

namespace {

// Baked sizes: text is drawn from the nearest size at or above the one asked for, so large
// titles stay sharp and small print is not blurred by scaling up.
constexpr float kBakedSizes[] = {14.0f, 20.0f, 28.0f, 40.0f, 56.0f, 80.0f};

const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

ImVec2 v(Vec2 p) {
  return {p.x, p.y};
}

uint32_t rgba(const Color& c) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

float luminance(const Color& c) {
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

Color shade(const Color& c, float f) {
  return {glm::clamp(Vec3(c) * f, 0.0f, 1.0f), c.a};
}

Color lighten(const Color& c, float amount) {
  return {glm::mix(Vec3(c), Vec3(1.0f), amount), c.a};
}

Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

UiSystem::UiSystem(KeySources* keys) {
  if (keys) keys_ = keys;
  IMGUI_CHECKVERSION();
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;

  // Latin letters and the common punctuation (dashes, quotes, the ellipsis).
  static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2010, 0x205E, 0};
  for (const char* file : kFontFiles) {
    if (!std::filesystem::exists(file)) continue;
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 1;
    for (float size : kBakedSizes) {
      ImFont* f = io.Fonts->AddFontFromFileTTF(file, size, &config, kRanges);
      if (!f) break;
      fonts_.push_back(f);
      fontSizes_.push_back(size);
    }
    if (fonts_.size() == std::size(kBakedSizes)) {
      fontFile_ = file;
      break;
    }
    io.Fonts->Clear();
    fonts_.clear();
    fontSizes_.clear();
  }
  if (fonts_.empty()) {
    fonts_.push_back(io.Fonts->AddFontDefault());
    fontSizes_.push_back(13.0f);
  }
  ImGui_ImplOpenGL3_Init("#version 330 core");
  if (previous) ImGui::SetCurrentContext(previous);
}

UiSystem::~UiSystem() {
  ImGui::SetCurrentContext(context_);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext(context_);
}

void UiSystem::pointerMoved(Vec2 p, int64_t id) {
  queue_.push_back({Event::Move, p, id});
}
void UiSystem::pointerPressed(Vec2 p, int64_t id) {
  queue_.push_back({Event::Press, p, id});
}
void UiSystem::pointerReleased(Vec2 p, int64_t id) {
  queue_.push_back({Event::Release, p, id});
}
void UiSystem::wheel(Vec2 p, float notches) {
  queue_.push_back({Event::Wheel, p, kMouse, notches});
}

UiPointer& UiSystem::pointer(int64_t id) {
  auto [it, fresh] = pointers_.try_emplace(id);
  if (fresh) it->second.setKeySources(keys_);
  return it->second;
}

void UiSystem::layout(Runtime& rt) {
  transform_ = uiTransform(float(rt.screen().width), float(rt.screen().height));
  collectUi(rt, transform_, items_);
}

void UiSystem::onInput(Runtime& rt) {
  layout(rt);
  std::vector<Event> events;
  events.swap(queue_);
  for (const Event& e : events) {
    UiPointer& p = pointer(e.pointer);
    switch (e.kind) {
      case Event::Move:
        p.move(rt, transform_, items_, e.at);
        break;
      case Event::Press:
        p.press(rt, transform_, items_, e.at);
        break;
      case Event::Release:
        p.release(rt, transform_, items_, e.at);
        if (e.pointer != kMouse) pointers_.erase(e.pointer);  // that finger has lifted
        break;
      case Event::Wheel:
        p.wheel(rt, items_, e.at, e.amount);
        break;
    }
    // A handler may have shown or hidden panels: later events see the new layout.
    if (e.kind == Event::Press || e.kind == Event::Release) layout(rt);
  }
  for (auto& [id, p] : pointers_) p.endOfInput(rt, items_);
}

Rect UiSystem::windowRect(const Widget& widget) const {
  for (const UiItem& item : items_) {
    if (item.widget == &widget) return item.rect;
  }
  return {};
}

ImFont* UiSystem::fontFor(float pixels, float& drawSize) const {
  drawSize = pixels;
  for (size_t i = 0; i < fonts_.size(); ++i) {
    if (fontSizes_[i] >= pixels) return fonts_[i];
  }
  return fonts_.back();
}

void UiSystem::text(ImDrawList& dl, const std::string& s, const Rect& r, float size, Align align,
                    uint32_t color, bool shadow, bool wrap) {
  if (s.empty() || size <= 0.5f) return;
  float px = size;
  ImFont* font = fontFor(size, px);
  const float scale = px / font->FontSize;
  const float pad = std::min(r.w * 0.05f, 6.0f * transform_.scale);
  const float width = std::max(1.0f, r.w - 2.0f * pad);

  struct Line {
    const char* b;
    const char* e;
  };
  std::vector<Line> lines;
  const char* p = s.data();
  const char* end = s.data() + s.size();
  while (true) {
    const char* nl = std::find(p, end, '\n');
    const char* b = p;
    while (b < nl) {
      const char* e = wrap ? font->CalcWordWrapPositionA(scale, b, nl, width) : nl;
      if (e == b) e = b + 1;  // a word wider than the box still advances
      lines.push_back({b, e});
      b = e;
      while (b < nl && *b == ' ') ++b;
    }
    if (nl == p) lines.push_back({p, p});
    if (nl == end) break;
    p = nl + 1;
  }

  const float lineH = px * 1.1f;
  float y = r.y + (r.h - lineH * float(lines.size())) * 0.5f + (lineH - px) * 0.5f;
  const float off = std::max(1.0f, px * 0.06f);
  const uint32_t shadowColor = IM_COL32(0, 0, 0, 150);
  for (const Line& line : lines) {
    const float w = font->CalcTextSizeA(px, FLT_MAX, 0.0f, line.b, line.e).x;
    float x = r.x + pad;
    if (align == Align::Center) x = r.x + (r.w - w) * 0.5f;
    if (align == Align::Right) x = r.x + r.w - pad - w;
    if (shadow) dl.AddText(font, px, ImVec2(x + off, y + off), shadowColor, line.b, line.e);
    dl.AddText(font, px, ImVec2(x, y), color, line.b, line.e);
    y += lineH;
  }
}

void UiSystem::drawItem(ImDrawList& dl, const UiItem& item) {
  const float s = transform_.scale;
  const Rect& r = item.rect;
  const ImVec2 a(r.x, r.y), b(r.x + r.w, r.y + r.h);
  bool hovered = false;
  bool held = false;  // pressed by a pointer that is still over it
  for (const auto& [id, p] : pointers_) {
    if (!p.seen() || !item.rect.contains(p.position()) || !item.clip.contains(p.position()))
      continue;
    hovered = true;
    held = held || p.pressedButton() == item.widget;
  }

  if (auto* button = dynamic_cast<Button*>(item.widget)) {
    Color c = button->color;
    if (!button->interactable) c = Color(glm::mix(Vec3(c), Vec3(0.5f), 0.55f), c.a * 0.7f);
    const bool pressed = held;
    if (button->interactable && hovered && !pressed) c = lighten(c, 0.12f);
    if (pressed) c = shade(c, 0.8f);
    const float rounding = std::min(r.h * 0.35f, 18.0f * s);
    const float sink = pressed ? 2.0f * s : 0.0f;
    const ImVec2 ta(a.x, a.y + sink), tb(b.x, b.y + sink);
    dl.AddRectFilled(ImVec2(a.x, a.y + 4.0f * s), ImVec2(b.x, b.y + 4.0f * s),
                     rgba(Color(0.0f, 0.0f, 0.0f, 0.35f * c.a)), rounding);
    dl.AddRectFilled(ta, tb, rgba(c), rounding);
    dl.AddRectFilled(ta, ImVec2(tb.x, ta.y + r.h * 0.5f),
                     rgba(Color(1.0f, 1.0f, 1.0f, 0.16f * c.a)), rounding,
                     ImDrawFlags_RoundCornersTop);
    dl.AddRect(ta, tb, rgba(shade(c, 0.65f)), rounding, 0, std::max(1.0f, 2.0f * s));
    const bool dark = luminance(c) > 0.62f;
    const uint32_t textColor = dark ? IM_COL32(25, 25, 30, 255) : IM_COL32(255, 255, 255, 255);
    text(dl, button->text, {r.x, r.y + sink, r.w, r.h}, button->fontSize * s, Align::Center,
         textColor, !dark, true);
    return;
  }
  if (auto* toggle = dynamic_cast<Toggle*>(item.widget)) {
    const float side = std::min(r.h, 40.0f * s) * 0.8f;
    const ImVec2 ba(r.x + 4.0f * s, r.y + (r.h - side) * 0.5f), bb(ba.x + side, ba.y + side);
    const Color c = hovered ? lighten(toggle->color, 0.12f) : toggle->color;
    dl.AddRectFilled(ba, bb, IM_COL32(245, 245, 245, 240), 6.0f * s);
    dl.AddRect(ba, bb, rgba(shade(c, 0.7f)), 6.0f * s, 0, std::max(1.0f, 2.5f * s));
    if (toggle->isOn) {
      const float in = side * 0.14f;
      dl.AddRectFilled(ImVec2(ba.x + in, ba.y + in), ImVec2(bb.x - in, bb.y - in), rgba(c),
                       4.0f * s);
      const ImVec2 tick[] = {ImVec2(ba.x + side * 0.27f, ba.y + side * 0.52f),
                             ImVec2(ba.x + side * 0.44f, ba.y + side * 0.70f),
                             ImVec2(ba.x + side * 0.75f, ba.y + side * 0.32f)};
      dl.AddPolyline(tick, 3, IM_COL32(255, 255, 255, 255), 0, std::max(1.5f, side * 0.12f));
    }
    const float textX = bb.x + 8.0f * s;
    text(dl, toggle->text, {textX, r.y, r.x + r.w - textX, r.h}, std::min(24.0f * s, r.h * 0.6f),
         Align::Left, IM_COL32(255, 255, 255, 255), true, false);
    return;
  }
  if (auto* label = dynamic_cast<Label*>(item.widget)) {
    text(dl, label->text, r, label->fontSize * s, label->align, rgba(label->color),
         luminance(label->color) > 0.5f, true);
    return;
  }
  if (auto* panel = dynamic_cast<Panel*>(item.widget)) {
    if (panel->color.a <= 0.0f) return;
    dl.AddRectFilled(a, b, rgba(panel->color), panel->rounding * s);
    // A faint rim sets a rounded card off from the scene; square backgrounds go without.
    if (panel->rounding > 0.0f) {
      dl.AddRect(a, b, rgba(Color(1.0f, 1.0f, 1.0f, 0.12f * panel->color.a)), panel->rounding * s,
                 0, std::max(1.0f, 1.5f * s));
    }
    return;
  }
  if (dynamic_cast<ScrollView*>(item.widget)) return;  // a clipping region; its children draw
  if (item.widget->color.a > 0.0f) dl.AddRectFilled(a, b, rgba(item.widget->color), 4.0f * s);
}

void UiSystem::drawFocus(ImDrawList& dl, const UiItem& item) {
  const float s = transform_.scale;
  const float grow = 4.0f * s;
  const Rect& r = item.rect;
  const ImVec2 a(r.x - grow, r.y - grow), b(r.x + r.w + grow, r.y + r.h + grow + 4.0f * s);
  const float rounding = std::min(r.h * 0.35f, 18.0f * s) + grow;
  dl.AddRect(a, b, IM_COL32(20, 20, 30, 200), rounding, 0, std::max(2.0f, 5.0f * s));
  dl.AddRect(a, b, IM_COL32(255, 240, 120, 255), rounding, 0, std::max(1.5f, 3.0f * s));
}

void UiSystem::onDraw(Runtime& rt) {
  if (!drawing_) return;
  layout(rt);
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(transform_.window.x, transform_.window.y);
  io.DeltaTime = std::max(1e-4f, rt.clock().unscaledDeltaTime());
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  ImDrawList& dl = *ImGui::GetBackgroundDrawList();
  const Rect screen{0.0f, 0.0f, transform_.window.x, transform_.window.y};
  const auto* navigation = rt.system<FocusNavigation>();
  const Widget* focused = navigation ? navigation->focused() : nullptr;
  for (const UiItem& item : items_) {
    const Rect clip = intersect(item.clip, screen);
    if (clip.w <= 0.0f || clip.h <= 0.0f) continue;
    dl.PushClipRect(v({clip.x, clip.y}), v({clip.x + clip.w, clip.y + clip.h}), false);
    drawItem(dl, item);
    if (item.widget == focused) drawFocus(dl, item);
    dl.PopClipRect();
  }
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine
