/*
 * Queues pointer events as they arrive and replays them at the next input phase against a fresh
 * layout of the live widgets, one UiPointer per finger or mouse. The draw phase lays the widgets
 * out again, bakes missing font sizes, then turns the item list, in its order, into one ImGui
 * background draw list that UiGl renders. Both phases share transform_ and items_, whose widget
 * pointers are raw, so each phase refreshes them before use. Fonts have to be baked with this
 * system's ImGui context current and before its frame begins.
 */
#include "engine/ui/ui_system.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <iterator>

#include "engine/ui/ui_gl.hpp"

#include "engine/text_file.hpp"
#include "engine/ui/focus_navigation.hpp"

namespace engine {

namespace {

// Sizes the font may be baked at: text is drawn from the nearest size at or above the one
// asked for, so large titles stay sharp and small print is not blurred by scaling up. Only the
// sizes the widgets on screen need are baked, when they first show.
constexpr float kFontSizes[] = {14.0f, 20.0f, 28.0f, 40.0f, 56.0f, 80.0f};

// Latin letters and the common punctuation (dashes, quotes, the ellipsis).
const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2010, 0x205E, 0};

constexpr size_t kMaxFontBytes = 32u << 20;
// Tried in order; the constructor keeps the first one that loads.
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

// Rectangles that do not meet give zero width or height, never a negative one: spans 0..10 and
// 20..30 give x0 = 20, x1 = 10 and a width of 0. onDraw skips such items.
Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// 30 px picks 40; anything above 80 also gets 80 and is scaled up.
float bucketFor(float pixels) {
  for (float size : kFontSizes) {
    if (size >= pixels) return size;
  }
  return kFontSizes[std::size(kFontSizes) - 1];
}

ImU32 mixColor(ImU32 a, ImU32 b, float t) {
  const ImVec4 ca = ImGui::ColorConvertU32ToFloat4(a), cb = ImGui::ColorConvertU32ToFloat4(b);
  return ImGui::ColorConvertFloat4ToU32(ImVec4(ca.x + (cb.x - ca.x) * t, ca.y + (cb.y - ca.y) * t,
                                               ca.z + (cb.z - ca.z) * t, ca.w + (cb.w - ca.w) * t));
}

// A rounded rectangle shaded from `top` to `bottom` in one layer, with ImGui's soft edge: a
// button's fill and its highlight without blending the one over the other.
void gradientRect(ImDrawList& dl, ImVec2 a, ImVec2 b, float rounding, ImU32 top, ImU32 bottom) {
  // PathRect leaves the outline in the list's shared path buffer; both ways out clear it so that
  // the next shape does not inherit these points.
  dl.PathRect(a, b, rounding);
  const int n = dl._Path.Size;
  if (n < 3) {
    dl.PathClear();
    return;
  }
  const ImVec2* p = dl._Path.Data;
  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  const float height = std::max(1.0f, b.y - a.y);
  // Half the soft edge lies inside the outline and half outside it.
  const float fringe = dl._FringeScale * 0.5f;
  // Each outline point becomes two vertices, inner (even) and outer (odd). The inner ones form a
  // fan of n - 2 triangles, and each edge adds a fringe quad of two triangles: 4 points need 6 +
  // 24 = 30 indices and 8 vertices. The counts must match what is written below.
  dl.PrimReserve((n - 2) * 3 + n * 6, n * 2);
  // Read only after PrimReserve, which may start a new vertex offset and reset this index to 0.
  const auto base = static_cast<ImDrawIdx>(dl._VtxCurrentIdx);
  for (int i = 2; i < n; ++i) {
    dl.PrimWriteIdx(base);
    dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + (i - 1) * 2));
    dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + i * 2));
  }
  for (int i0 = n - 1, i1 = 0; i1 < n; i0 = i1++) {
    dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + i1 * 2));
    dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + i0 * 2));
    dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + i0 * 2 + 1));
    dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + i0 * 2 + 1));
    dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + i1 * 2 + 1));
    dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + i1 * 2));
  }
  for (int i = 0; i < n; ++i) {
    // The outward normal here, averaged over the two edges that meet.
    const ImVec2 prev = p[(i + n - 1) % n], here = p[i], next = p[(i + 1) % n];
    const auto edgeNormal = [](ImVec2 from, ImVec2 to) {
      const float dx = to.x - from.x, dy = to.y - from.y;
      const float len = std::sqrt(dx * dx + dy * dy);
      return len > 0.0f ? ImVec2(dy / len, -dx / len) : ImVec2(0.0f, 0.0f);
    };
    const ImVec2 n0 = edgeNormal(prev, here), n1 = edgeNormal(here, next);
    ImVec2 d((n0.x + n1.x) * 0.5f, (n0.y + n1.y) * 0.5f);
    const float d2 = d.x * d.x + d.y * d.y;
    if (d2 > 1e-6f) {
      // Dividing by the squared length lengthens the offset at corners so both edges move out by
      // the full fringe: at a right angle the average is (0.5, 0.5), its square 0.5, and the
      // result (1, 1) times the fringe. The cap limits spikes at very sharp corners.
      const float inv = std::min(100.0f, 1.0f / d2);
      d = ImVec2(d.x * inv * fringe, d.y * inv * fringe);
    }
    const ImU32 c = mixColor(top, bottom, std::clamp((here.y - a.y) / height, 0.0f, 1.0f));
    dl.PrimWriteVtx(ImVec2(here.x - d.x, here.y - d.y), uv, c);
    // The outer vertex keeps the colour and drops only its alpha, so the edge fades out without a
    // dark line.
    dl.PrimWriteVtx(ImVec2(here.x + d.x, here.y + d.y), uv, c & ~IM_COL32_A_MASK);
  }
  dl.PathClear();
}

}  // namespace

UiSystem::UiSystem(const gl::ShaderFolder& shaders, KeySources* keys)
    : gl_(std::make_unique<UiGl>(shaders)) {
  // With null keys, keys_ stays on ownKeys_, so all pointers of this system still share one set of
  // held keys.
  if (keys) keys_ = keys;
  IMGUI_CHECKVERSION();
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  // CreateContext puts back a context that was already current, so ours is selected by hand here
  // and the earlier one restored at the end.
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // Null names stop ImGui from writing its settings and log files.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.BackendRendererName = "gatecrash";
  // Lets one draw list outgrow 16-bit indices; in return the renderer has to apply each command's
  // vertex offset.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  for (const char* file : kFontFiles) {
    // A font file is a few hundred kilobytes; whatever else sits at its path is passed over.
    const TextFile font = readTextFile(file, kMaxFontBytes);
    fontData_.assign(font.text.begin(), font.text.end());
    if (fontData_.size() > 12) {
      fontFile_ = file;
      break;
    }
    fontData_.clear();
  }
  if (previous) ImGui::SetCurrentContext(previous);
}

UiSystem::~UiSystem() {
  // Runs while the members still exist: the atlas refers to the bytes in fontData_ without owning
  // them.
  ImGui::DestroyContext(context_);
}

// Bakes the atlas again when a size is wanted that it does not hold; sizes baked once stay.
void UiSystem::bakeFonts(const std::vector<float>& wanted) {
  std::vector<float> sizes = fontSizes_;
  for (float size : wanted) {
    if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
  }
  if (sizes.empty()) sizes.push_back(kFontSizes[0]);  // a frame needs a font, text or none
  // Sizes are only ever added to the copy, so an equal count means nothing new was asked for.
  if (sizes.size() == fontSizes_.size() && ImGui::GetIO().Fonts->IsBuilt()) return;
  std::sort(sizes.begin(), sizes.end());
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  // Clearing destroys the ImFont objects, so the pointers in fonts_ go with them. fonts_ and
  // fontSizes_ are refilled in step and in ascending order, which fontFor relies on.
  atlas.Clear();
  fonts_.clear();
  fontSizes_.clear();
  atlas.Flags |= ImFontAtlasFlags_NoMouseCursors;
  for (float size : sizes) {
    ImFont* font = nullptr;
    if (!fontData_.empty()) {
      ImFontConfig config;
      config.FontDataOwnedByAtlas = false;  // one copy of the file serves every size
      config.OversampleH = 1;
      config.OversampleV = 1;
      font = atlas.AddFontFromMemoryTTF(fontData_.data(), int(fontData_.size()), size, &config,
                                        kRanges);
    } else if (fonts_.empty()) {
      // ImGui's own font is added once, whatever sizes were asked for, and recorded as 13 px.
      // onDraw asks for 13 in that case too, so later frames find it and do not bake again.
      font = atlas.AddFontDefault();
    }
    if (!font) continue;
    fonts_.push_back(font);
    fontSizes_.push_back(fontData_.empty() ? 13.0f : size);
  }
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  // This call builds the atlas. The pixels belong to it, so the upload has to come before
  // ClearTexData frees them.
  atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
  gl_->setFont(pixels, width, height);
  atlas.SetTexID(UiGl::kFont);
  atlas.ClearTexData();
  ++fontBakes_;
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

// A new pointer is given the shared key sources before its first event. Map nodes do not move, so
// a pointer's internal link to its own keys stays valid too.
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
  // Events queued by a handler during the loop land in the emptied queue_ and wait for the next
  // input phase.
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
        // The mouse entry stays, as it can hover without a press; a lifted finger must no longer
        // highlight what it last touched. `p` dangles after the erase.
        if (e.pointer != kMouse) pointers_.erase(e.pointer);  // that finger has lifted
        break;
      case Event::Wheel:
        p.wheel(rt, items_, e.at, e.amount);
        break;
    }
    // A handler may have shown or hidden panels: later events see the new layout.
    if (e.kind == Event::Press || e.kind == Event::Release) layout(rt);
  }
  // Pointers without an event this frame are included, since what they hold may have been hidden
  // by another pointer's press.
  for (auto& [id, p] : pointers_) p.endOfInput(rt, items_);
}

Rect UiSystem::windowRect(const Widget& widget) const {
  for (const UiItem& item : items_) {
    if (item.widget == &widget) return item.rect;
  }
  return {};
}

// Falls back to the largest font. At least one must have been baked, so bakeFonts comes before any
// text.
ImFont* UiSystem::fontFor(float pixels) const {
  for (size_t i = 0; i < fonts_.size(); ++i) {
    if (fontSizes_[i] >= pixels) return fonts_[i];
  }
  return fonts_.back();
}

// The drawn text height in window pixels, 0 for no text. onDraw picks the sizes to bake from it
// and drawItem draws with it, so the two agree. A toggle's text is also held to its row: at scale
// 1.5 in a 50 px row, min(36, 30) gives 30.
float UiSystem::textPixels(const UiItem& item) const {
  const float s = transform_.scale;
  if (auto* button = dynamic_cast<const Button*>(item.widget)) {
    return button->text.empty() ? 0.0f : button->fontSize * s;
  }
  if (auto* toggle = dynamic_cast<const Toggle*>(item.widget)) {
    return toggle->text.empty() ? 0.0f : std::min(24.0f * s, item.rect.h * 0.6f);
  }
  if (auto* label = dynamic_cast<const Label*>(item.widget)) {
    return label->text.empty() ? 0.0f : label->fontSize * s;
  }
  return 0.0f;
}

void UiSystem::text(ImDrawList& dl, const std::string& s, const Rect& r, float size, Align align,
                    uint32_t color, bool shadow, bool wrap) {
  if (s.empty() || size <= 0.5f) return;
  const float px = size;
  ImFont* font = fontFor(size);
  // Scales the baked glyphs to the wanted size: 30 px drawn from the 40 px font is 0.75.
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
    // An empty line keeps its height: "a\n\nb" makes three lines, and a trailing newline adds a
    // blank one.
    if (nl == p) lines.push_back({p, p});
    if (nl == end) break;
    p = nl + 1;
  }

  const float lineH = px * 1.1f;
  // Centres the block of lines, then each line in its 1.1 spacing. In a 100 px box, two 20 px
  // lines take 44 px, so the first starts at 28 + 1 = 29 and the second at 51.
  float y = r.y + (r.h - lineH * float(lines.size())) * 0.5f + (lineH - px) * 0.5f;
  const float off = std::max(1.0f, px * 0.06f);
  const uint32_t shadowColor = IM_COL32(0, 0, 0, 150);
  // AddText expects the font's texture on top of the stack, where onDraw has put the one for
  // shapes.
  dl.PushTextureID(UiGl::kFont);
  for (const Line& line : lines) {
    const float w = font->CalcTextSizeA(px, FLT_MAX, 0.0f, line.b, line.e).x;
    float x = r.x + pad;
    if (align == Align::Center) x = r.x + (r.w - w) * 0.5f;
    if (align == Align::Right) x = r.x + r.w - pad - w;
    if (shadow) dl.AddText(font, px, ImVec2(x + off, y + off), shadowColor, line.b, line.e);
    dl.AddText(font, px, ImVec2(x, y), color, line.b, line.e);
    y += lineH;
  }
  dl.PopTextureID();
}

void UiSystem::drawItem(ImDrawList& dl, const UiItem& item) {
  const float s = transform_.scale;
  const Rect& r = item.rect;
  const ImVec2 a(r.x, r.y), b(r.x + r.w, r.y + r.h);
  bool hovered = false;
  bool held = false;  // pressed by a pointer that is still over it
  // Any pointer may hover or hold the widget. One that slides off, or over a part clipped away,
  // stops showing it pressed even while it still holds the button.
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
    // A pressed face and its text sink while the shadow stays put, which closes the gap between
    // them.
    const float sink = pressed ? 2.0f * s : 0.0f;
    const ImVec2 ta(a.x, a.y + sink), tb(b.x, b.y + sink);
    // The drop shadow only where it shows, below the button: blended pixels are what cost.
    const float drop = 4.0f * s;
    // The strip starts one corner radius above the bottom edge, so the shadow also shows in the
    // notches beside the rounded corners.
    dl.PushClipRect(ImVec2(a.x, b.y - rounding), ImVec2(b.x, b.y + drop), true);
    dl.AddRectFilled(ImVec2(a.x, a.y + drop), ImVec2(b.x, b.y + drop),
                     rgba(Color(0.0f, 0.0f, 0.0f, 0.35f * c.a)), rounding);
    dl.PopClipRect();
    gradientRect(dl, ta, tb, rounding, rgba(lighten(c, 0.16f)), rgba(c));
    dl.AddRect(ta, tb, rgba(shade(c, 0.65f)), rounding, 0, std::max(1.0f, 2.0f * s));
    // `dark` describes the text, not the fill: light fills take dark text without a shadow. It is
    // judged on the final colour, after the disabled, hover and pressed changes.
    const bool dark = luminance(c) > 0.62f;
    const uint32_t textColor = dark ? IM_COL32(25, 25, 30, 255) : IM_COL32(255, 255, 255, 255);
    text(dl, button->text, {r.x, r.y + sink, r.w, r.h}, textPixels(item), Align::Center, textColor,
         !dark, true);
    return;
  }
  if (auto* toggle = dynamic_cast<Toggle*>(item.widget)) {
    // 80% of the row height, with the row counted as at most 40 reference pixels: at scale 1 a 30
    // px row gives 24 and a 60 px row 32.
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
      // A light fill (a toggle left at the default white) takes a dark tick, or none shows.
      const uint32_t tickColor =
          luminance(c) > 0.62f ? IM_COL32(25, 25, 30, 255) : IM_COL32(255, 255, 255, 255);
      dl.AddPolyline(tick, 3, tickColor, 0, std::max(1.5f, side * 0.12f));
    }
    const float textX = bb.x + 8.0f * s;
    text(dl, toggle->text, {textX, r.y, r.x + r.w - textX, r.h}, textPixels(item), Align::Left,
         IM_COL32(255, 255, 255, 255), true, false);
    return;
  }
  if (auto* label = dynamic_cast<Label*>(item.widget)) {
    text(dl, label->text, r, textPixels(item), label->align, rgba(label->color),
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
  if (auto* image = dynamic_cast<Image*>(item.widget); image && image->picture) {
    const Texture& picture = *image->picture;
    // The smaller ratio fits the whole picture and keeps its shape: 200x100 in a 100x100 box
    // scales by 0.5 to 100x50, centred with 25 px above and below.
    const float scale = std::min(r.w / float(picture.width()), r.h / float(picture.height()));
    const ImVec2 size(float(picture.width()) * scale, float(picture.height()) * scale);
    const ImVec2 at(r.x + (r.w - size.x) * 0.5f, r.y + (r.h - size.y) * 0.5f);
    dl.AddImage(gl_->picture(image->picture), at, ImVec2(at.x + size.x, at.y + size.y),
                ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f), rgba(image->color));
    return;
  }
  if (dynamic_cast<ScrollView*>(item.widget)) return;  // a clipping region; its children draw
  // Other widgets end here, as does an image with no picture, which shows as a plain rectangle of
  // its colour.
  if (item.widget->color.a > 0.0f) dl.AddRectFilled(a, b, rgba(item.widget->color), 4.0f * s);
}

void UiSystem::drawFocus(ImDrawList& dl, const UiItem& item) {
  const float s = transform_.scale;
  const float grow = 4.0f * s;
  const Rect& r = item.rect;
  // The extra 4 reference pixels at the bottom take in a button's drop shadow.
  const ImVec2 a(r.x - grow, r.y - grow), b(r.x + r.w + grow, r.y + r.h + grow + 4.0f * s);
  const float rounding = std::min(r.h * 0.35f, 18.0f * s) + grow;
  // The wider dark ring goes under the yellow one and shows on both sides of it, so the focus
  // stands out on light and dark backgrounds alike.
  dl.AddRect(a, b, IM_COL32(20, 20, 30, 200), rounding, 0, std::max(2.0f, 5.0f * s));
  dl.AddRect(a, b, IM_COL32(255, 240, 120, 255), rounding, 0, std::max(1.5f, 3.0f * s));
}

void UiSystem::onDraw(Runtime& rt) {
  if (!drawing_) return;
  // Widgets may have changed since the input phase, so its layout is not reused.
  layout(rt);
  ImGui::SetCurrentContext(context_);
  wanted_.clear();
  for (const UiItem& item : items_) {
    const float px = textPixels(item);
    if (px > 0.5f) wanted_.push_back(fontData_.empty() ? 13.0f : bucketFor(px));
  }
  // Must precede NewFrame, which locks the atlas against changes.
  bakeFonts(wanted_);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(transform_.window.x, transform_.window.y);
  // ImGui needs a time step above zero, so a frame with no elapsed time counts as 0.1 ms.
  io.DeltaTime = std::max(1e-4f, rt.clock().unscaledDeltaTime());
  ImGui::NewFrame();
  ImDrawList& dl = *ImGui::GetBackgroundDrawList();
  dl.PushTextureID(UiGl::kShapes);
  const Rect screen{0.0f, 0.0f, transform_.window.x, transform_.window.y};
  const auto* navigation = rt.system<FocusNavigation>();
  const Widget* focused = navigation ? navigation->focused() : nullptr;
  for (const UiItem& item : items_) {
    const Rect clip = intersect(item.clip, screen);
    if (clip.w <= 0.0f || clip.h <= 0.0f) continue;
    // The clip is already cut to the screen, so it replaces the current one instead of being
    // intersected again.
    dl.PushClipRect(v({clip.x, clip.y}), v({clip.x + clip.w, clip.y + clip.h}), false);
    drawItem(dl, item);
    // Drawn right after its widget, so items later in the order can cover the ring.
    if (item.widget == focused) drawFocus(dl, item);
    dl.PopClipRect();
  }
  dl.PopTextureID();
  ImGui::Render();
  gl_->render(*ImGui::GetDrawData(), std::max(1, rt.screen().width),
              std::max(1, rt.screen().height));
}

}  // namespace engine
