/*
 * Builds the options panel, hidden, over the whole 800 by 480 canvas, with three pages of rows and
 * a foot of tabs and buttons. One OptionsPanel component on the panel's object receives the
 * presses, and keeps the labels and buttons whose text is filled in later, so it is made before
 * the pages. Object names double as paths: the constants in options_ui.hpp and bindingButtonPath
 * spell them out, and a rename here has to be made there too.
 */
#include "scenes/options_ui.hpp"

#include "engine/audio.hpp"
#include "engine/widgets.hpp"
#include "gameplay/modal_panel.hpp"
#include "scenes/kit/ui.hpp"

namespace game::scenes {

namespace {

using engine::Rect;
using engine::SceneObject;
using ui::button;
using ui::onPress;
using ui::widget;

const engine::Color kSmall{0.25f, 0.55f, 0.95f, 0.95f};

// Makes an object name from a shown one by dropping the spaces and raising the first letter of
// each word, so "hand brake" gives "HandBrake"; other letters stay as they are. The controls page
// and bindingButtonPath both use it, which keeps the rows and their paths in step.
std::string rowName(const char* shown) {
  std::string out;
  bool upper = true;
  for (const char* c = shown; *c; ++c) {
    if (*c == ' ') {
      upper = true;
      continue;
    }
    // std::toupper is undefined for negative values other than EOF, and a plain char can be
    // negative, hence the cast.
    out += upper ? char(std::toupper(static_cast<unsigned char>(*c))) : *c;
    upper = false;
  }
  return out;
}

engine::Label& text(engine::Runtime& rt, const std::string& name, SceneObject& parent, Rect rect,
                    const std::string& s, float size, engine::Align align) {
  auto& l = widget<engine::Label>(rt, name, &parent, rect);
  l.text = s;
  l.fontSize = size;
  l.align = align;
  return l;
}

// A row's object is created without a rectangle, so whatever is added to it needs the row's `y` in
// its own.
struct Row {
  SceneObject* object = nullptr;
  float y = 0.0f;
};

// Row 0 is at 66 and row 5, the last of the sound page, at 276; being 36 high it ends at 312,
// clear of the status line at 392.
constexpr float kRowTop = 66.0f;
constexpr float kRowStep = 42.0f;

// `name` goes into paths and `shown` on the screen: row 2 of the sound page is "Engine" but reads
// "Engine sound". `i` is the place counted from the top, and two rows given the same one would
// overlap.
Row row(engine::Runtime& rt, SceneObject& page, const std::string& name, int i,
        const std::string& shown) {
  SceneObject& o = rt.createObject(name, &page);
  const float y = kRowTop + kRowStep * float(i);
  text(rt, "Name", o, {110, y, 280, 36}, shown, 24.0f, engine::Align::Left);
  return {&o, y};
}

using PanelHandler = ui::Handler<void (OptionsPanel::*)()>;

// A value between a minus and a plus button.
engine::Label& stepper(engine::Runtime& rt, const Row& r, OptionsPanel& panel, PanelHandler down,
                       PanelHandler up) {
  // The minus, the value and the plus run from x 400 to 640 with gaps of 5. The value starts empty
  // and is returned for the panel to keep; the buttons just call the panel.
  auto& minus = button(rt, "Down", *r.object, {400, r.y, 50, 36}, "-");
  minus.color = kSmall;
  onPress(minus, panel, down);
  auto& value = text(rt, "Value", *r.object, {455, r.y, 130, 36}, "", 24.0f, engine::Align::Center);
  auto& plus = button(rt, "Up", *r.object, {590, r.y, 50, 36}, "+");
  plus.color = kSmall;
  onPress(plus, panel, up);
  return value;
}

// One button where a stepper has its value, x 455 to 585, so both kinds of row line up. Its
// caption starts empty too.
engine::Button& switcher(engine::Runtime& rt, const Row& r, OptionsPanel& panel,
                         PanelHandler handler) {
  auto& b = button(rt, "Switch", *r.object, {455, r.y, 130, 36}, "");
  b.fontSize = 22.0f;
  onPress(b, panel, handler);
  return b;
}

void buildSoundPage(engine::Runtime& rt, SceneObject& page, OptionsPanel& panel) {
  panel.masterValue = &stepper(rt, row(rt, page, "Volume", 0, "Volume"), panel,
                               GATECRASH_HANDLER(OptionsPanel, MasterDown),
                               GATECRASH_HANDLER(OptionsPanel, MasterUp));
  panel.effectsValue = &stepper(rt, row(rt, page, "Effects", 1, "Effects"), panel,
                                GATECRASH_HANDLER(OptionsPanel, EffectsDown),
                                GATECRASH_HANDLER(OptionsPanel, EffectsUp));
  panel.engineValue = &stepper(rt, row(rt, page, "Engine", 2, "Engine sound"), panel,
                               GATECRASH_HANDLER(OptionsPanel, EngineDown),
                               GATECRASH_HANDLER(OptionsPanel, EngineUp));
  panel.controlButton = &switcher(rt, row(rt, page, "OnScreenControls", 3, "On-screen controls"),
                                  panel, GATECRASH_HANDLER(OptionsPanel, ToggleControl));
  panel.deadZoneValue = &stepper(rt, row(rt, page, "DeadZone", 4, "Stick dead zone"), panel,
                                 GATECRASH_HANDLER(OptionsPanel, DeadZoneDown),
                                 GATECRASH_HANDLER(OptionsPanel, DeadZoneUp));
  panel.ghostButton = &switcher(rt, row(rt, page, "Ghost", 5, "Ghost"), panel,
                                GATECRASH_HANDLER(OptionsPanel, ToggleGhost));
}

void buildScreenPage(engine::Runtime& rt, SceneObject& page, OptionsPanel& panel) {
  panel.fullscreenButton = &switcher(rt, row(rt, page, "FullScreen", 0, "Full screen"), panel,
                                     GATECRASH_HANDLER(OptionsPanel, ToggleFullscreen));
  panel.sizeValue = &stepper(rt, row(rt, page, "WindowSize", 1, "Window size"), panel,
                             GATECRASH_HANDLER(OptionsPanel, SmallerWindow),
                             GATECRASH_HANDLER(OptionsPanel, LargerWindow));
  // Kept in a variable because two things go into this row; a second call to row would create
  // another object named "Quality".
  const Row quality = row(rt, page, "Quality", 2, "Quality");
  panel.qualityValue = &stepper(rt, quality, panel, GATECRASH_HANDLER(OptionsPanel, QualityDown),
                                GATECRASH_HANDLER(OptionsPanel, QualityUp));
  // What Auto picked, beside it.
  panel.qualityNow = &text(rt, "Now", *quality.object, {650, quality.y, 140, 36}, "", 20.0f,
                           engine::Align::Left);
  panel.frameLimitValue = &stepper(rt, row(rt, page, "FrameLimit", 3, "Frame limit"), panel,
                                   GATECRASH_HANDLER(OptionsPanel, FrameLimitDown),
                                   GATECRASH_HANDLER(OptionsPanel, FrameLimitUp));
  panel.vsyncButton = &switcher(rt, row(rt, page, "VSync", 4, "VSync"), panel,
                                GATECRASH_HANDLER(OptionsPanel, ToggleVsync));
}

// The tabs of the three pages, along the foot of the panel; the open page's is lit.
void buildTabs(engine::Runtime& rt, SceneObject& panelObject, OptionsPanel& panel) {
  SceneObject& tabs = rt.createObject("Tabs", &panelObject);
  // `name` is both the caption and the object's name. `panel.tabs` gets the same order as the
  // screen: x 30, 152 and 274, the last tab ending at 390, before Defaults at 408.
  const struct {
    const char* name;
    PanelHandler show;
  } pages[] = {{"Sound", GATECRASH_HANDLER(OptionsPanel, ShowSound)},
               {"Screen", GATECRASH_HANDLER(OptionsPanel, ShowScreen)},
               {"Controls", GATECRASH_HANDLER(OptionsPanel, ShowControls)}};
  float x = 30.0f;
  for (const auto& page : pages) {
    auto& tab = button(rt, page.name, tabs, {x, 414, 116, 52}, page.name);
    tab.fontSize = 21.0f;
    onPress(tab, panel, page.show);
    panel.tabs.push_back(&tab);
    x += 122.0f;
  }
}

void buildControlsPage(engine::Runtime& rt, SceneObject& page, OptionsPanel& panel) {
  // Rows are tighter here than on the other pages. Counting from 0, row 9 ends at 366 and row 10
  // would end at 394, past the top of the status line at 392, so ten keys fit.
  constexpr float kTop = 88.0f, kStep = 28.0f;
  const char* heads[] = {"Key", "Other key", "Gamepad"};
  // The three heads stand over the slots' columns at x 270, 430 and 590, so they have to change
  // together with Bindings::kSlots.
  for (int s = 0; s < 3; ++s) {
    text(rt, std::string("Head") + char('0' + s), page, {270.0f + 160.0f * float(s), 58, 150, 26},
         heads[s], 20.0f, engine::Align::Center);
  }
  for (size_t i = 0; i < engine::kBindableKeys.size(); ++i) {
    const float y = kTop + kStep * float(i);
    SceneObject& r = rt.createObject(rowName(engine::kBindableKeys[i].name), &page);
    text(rt, "Name", r, {60, y, 200, 26}, engine::kBindableKeys[i].name, 20.0f,
         engine::Align::Left);
    for (int s = 0; s < engine::Bindings::kSlots; ++s) {
      auto& b = button(rt, std::string("Slot") + char('0' + s), r,
                       {270.0f + 160.0f * float(s), y, 150, 26}, "");
      b.fontSize = 18.0f;
      b.color = kSmall;
      // These buttons share one handler; `i` and `s` tell it which key and which slot was pressed.
      onPress(b, panel, GATECRASH_HANDLER(OptionsPanel, Rebind), i, s);
      panel.bindingButtons[i][size_t(s)] = &b;
    }
  }
}

}  // namespace

// `at` throws std::out_of_range for an index past the last key; `slot` is put in unchecked.
std::string bindingButtonPath(const std::string& panel, size_t index, int slot) {
  return panel + "/Controls/" + rowName(engine::kBindableKeys.at(index).name) + "/Slot" +
         std::to_string(slot);
}

OptionsPanel& buildOptionsPanel(engine::Runtime& rt, SceneObject& parent,
                                std::shared_ptr<OptionsFile> file) {
  auto& veil = widget<engine::Panel>(rt, "Options", &parent, {0, 0, 800, 480});
  veil.color = {0.03f, 0.04f, 0.09f, 0.94f};
  veil.rounding = 0.0f;
  SceneObject& o = veil.object();
  // Left of the top banner an ad may show.
  text(rt, "Title", o, {40, 8, 200, 50}, "Options", 40.0f, engine::Align::Left).color = {
      1.0f, 0.78f, 0.2f, 1.0f};
  o.add<engine::AudioSource>();
  o.add<ModalPanel>();
  auto& panel = o.add<OptionsPanel>();
  panel.file = std::move(file);
  SceneObject& sound = rt.createObject("Sound", &o);
  SceneObject& screen = rt.createObject("Screen", &o);
  SceneObject& controls = rt.createObject("Controls", &o);
  // Sound is left active, so one page at a time is on from the start.
  screen.setActive(false);
  controls.setActive(false);
  panel.soundPage = sound;
  panel.screenPage = screen;
  panel.controlsPage = controls;
  buildSoundPage(rt, sound, panel);
  buildScreenPage(rt, screen, panel);
  buildControlsPage(rt, controls, panel);
  buildTabs(rt, o, panel);
  panel.status = &text(rt, "Status", o, {0, 392, 800, 20}, "", 18.0f, engine::Align::Center);
  auto& defaults = button(rt, "Defaults", o, {408, 414, 170, 52}, "Defaults");
  defaults.color = kSmall;
  onPress(defaults, panel, GATECRASH_HANDLER(OptionsPanel, ResetDefaults));
  auto& back = button(rt, "Back", o, {590, 414, 180, 52}, "Back");
  back.shortcuts = {engine::Key::Back};
  onPress(back, panel, GATECRASH_HANDLER(OptionsPanel, Back));
  o.setActive(false);
  return panel;
}

}  // namespace game::scenes
