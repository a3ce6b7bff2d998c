#include "scenes/kit/hud.hpp"

#include "gameplay/driving_buttons.hpp"
#include "scenes/kit/dialog.hpp"
#include "scenes/kit/ui.hpp"
#include "vehicle/speedometer.hpp"

namespace game::scenes {

namespace {

using engine::Key;
using engine::SceneObject;
using ui::button;
using ui::widget;

// The top of the level's HUD: below the banner's strip (50 reference pixels) with a margin.
constexpr float kBelowBanner = 56.0f;
const engine::Color kReadout{0.0f, 0.0f, 0.0f, 0.45f};
const engine::Color kPanel{0.05f, 0.08f, 0.15f, 0.92f};

// A value on a dark strip.
engine::Label& readout(engine::Runtime& rt, const std::string& name, SceneObject& parent,
                       engine::Rect rect, const std::string& text, const char* value = "Value") {
  auto& bg = widget<engine::Panel>(rt, name, &parent, rect);
  bg.color = kReadout;
  auto& label = widget<engine::Label>(rt, value, &bg.object(), {0, 0, rect.w, rect.h});
  label.text = text;
  return label;
}

engine::Button& holdButton(engine::Runtime& rt, const std::string& name, SceneObject& parent,
                           engine::Rect rect, const std::string& text, Key key) {
  auto& b = button(rt, name, parent, rect, text);
  b.holdKey = key;
  b.color = {1.0f, 1.0f, 1.0f, 0.35f};
  return b;
}

// Steer, brake and gas on the driving panel `controls`; the "Control" setting shows them.
SceneObject& addDrivingButtons(engine::Runtime& rt, SceneObject& controls) {
  SceneObject& buttons = rt.createObject("Buttons", &controls);
  holdButton(rt, "Left", buttons, {20, 360, 100, 100}, "<", Key::Left);
  holdButton(rt, "Right", buttons, {135, 360, 100, 100}, ">", Key::Right);
  holdButton(rt, "Brake", buttons, {560, 360, 100, 100}, "Brake", Key::Down);
  holdButton(rt, "Gas", buttons, {680, 330, 100, 130}, "Gas", Key::Up);
  controls.add<DrivingButtons>().buttons = buttons;
  return buttons;
}

// "Paused", with Resume (also P or Escape), Restart and Main Menu.
PausePanel pausePanel(engine::Runtime& rt, SceneObject& root, engine::Rect rect) {
  const ui::Dialog d = ui::dialog(rt, "Pause", root, {rect, kPanel, "Paused", {0, 10, rect.w, 40}});
  PausePanel p;
  p.object = &d.object();
  p.resume = &d.button(rt, "Resume", {50, 70, 200, 50}, "Resume");
  p.restart = &d.button(rt, "Restart", {50, 135, 200, 50}, "Restart");
  p.menu = &d.button(rt, "MainMenu", {50, 200, 200, 50}, "Main Menu");
  p.resume->shortcuts = {Key::Pause, Key::Back};
  return p;
}

}  // namespace

LevelHud buildLevelHud(engine::Runtime& rt) {
  LevelHud h;
  h.root = &rt.createObject("HUD");
  // Everything at the top sits below the banner strip, which an ad may fill edge to edge.
  auto& scoreBg = widget<engine::Panel>(rt, "ScoreBg", h.root, {650, kBelowBanner, 140, 44});
  scoreBg.color = kReadout;
  h.scoreBg = &scoreBg.object();
  auto& caption = widget<engine::Label>(rt, "Caption", &scoreBg.object(), {6, 0, 62, 44});
  caption.text = "Score";
  caption.fontSize = 16.0f;
  caption.align = engine::Align::Left;
  caption.color = {0.85f, 0.88f, 0.95f, 1.0f};
  h.score = &widget<engine::Label>(rt, "Score", &scoreBg.object(), {62, 0, 74, 44});
  h.score->text = "0";
  h.score->align = engine::Align::Right;
  h.clock = &readout(rt, "ClockBg", *h.root, {650, kBelowBanner + 50, 140, 40}, "0Sec", "Clock");
  h.clockBg = h.clock->object().parent();
  // The speed under the clock, beside the road rather than over it.
  h.speed = &readout(rt, "SpeedBg", *h.root, {650, kBelowBanner + 94, 140, 40},
                     Speedometer::text(0.0f), "Speed");
  h.split = &readout(rt, "SplitBg", *h.root, {505, kBelowBanner + 50, 140, 40}, "", "Split");
  h.splitPanel = h.split->object().parent();
  h.splitPanel->setActive(false);

  // The countdown sits high and to the left, beside the pause button: the vehicle and the road
  // ahead of it run up the middle of the view.
  auto& counter = widget<engine::Panel>(rt, "Counter", h.root, {125, kBelowBanner, 90, 70});
  counter.color = {0.0f, 0.0f, 0.0f, 0.5f};
  h.counter = &counter.object();
  h.go = &widget<engine::Label>(rt, "Go", h.counter, {0, 0, 90, 70});
  h.go->text = "3";
  h.go->fontSize = 40.0f;

  h.controls = &rt.createObject("Controls", h.root);
  // The buttons are the "Control" setting's to show; the panel alone lets keys drive.
  addDrivingButtons(rt, *h.controls);
  h.reset = &button(rt, "Reset", *h.controls, {20, kBelowBanner + 52, 90, 40}, "Reset");
  h.reset->shortcuts = {Key::Reset};
  h.controls->setActive(false);

  h.pauseButton = &button(rt, "PauseButton", *h.root, {20, kBelowBanner, 90, 44}, "Pause");
  // P or Escape pauses, and the same again resumes; R lifts the vehicle back onto its wheels.
  h.pauseButton->shortcuts = {Key::Pause, Key::Back};
  // Enter or a gamepad's A at the countdown is no request to pause.
  h.pauseButton->takesFocus = false;
  h.pause = pausePanel(rt, *h.root, {250, 70, 300, 345});
  h.options = &button(rt, "Options", *h.pause.object, {50, 265, 200, 50}, "Options");
  h.loading = &ui::loadingPanel(rt, *h.root);
  return h;
}

ArenaHud buildArenaHud(engine::Runtime& rt) {
  ArenaHud h;
  SceneObject& root = rt.createObject("HUD");
  SceneObject& top = rt.createObject("Top", &root);
  h.pauseButton = &button(rt, "Pause", top, {20, 8, 90, 44}, "Pause");
  h.pauseButton->shortcuts = {Key::Pause, Key::Back};
  h.camera = &button(rt, "Camera", top, {120, 8, 110, 44}, "Camera");
  h.camera->shortcuts = {Key::Camera};
  h.skipButton = &button(rt, "Skip", top, {240, 8, 90, 44}, "Skip");
  h.settings = &widget<engine::Toggle>(rt, "DrivingButtons", &top, {340, 8, 210, 44});
  h.settings->text = "Driving buttons";
  h.stars = &readout(rt, "StarCount", root, {650, 8, 140, 40}, "0/0");
  h.clock = &readout(rt, "Clock", root, {650, 56, 140, 40}, "0Sec");
  h.speed = &readout(rt, "Speed", root, {650, 104, 140, 40}, Speedometer::text(0.0f));

  // The driving panel stays up: it lets the keys and a gamepad drive; the buttons on it are
  // the setting's to show.
  h.controls = &rt.createObject("Controls", &root);
  h.reset = &button(rt, "Reset", *h.controls, {20, 64, 90, 40}, "Reset");
  h.reset->shortcuts = {Key::Reset};
  h.buttons = &addDrivingButtons(rt, *h.controls);

  h.pause = pausePanel(rt, root, {250, 100, 300, 280});
  const ui::Dialog skip = ui::dialog(
      rt, "Skip", root, {{250, 140, 300, 190}, kPanel, "Skip this run?", {0, 10, 300, 40}});
  h.skip = &skip.object();
  auto& note = widget<engine::Label>(rt, "Note", h.skip, {0, 58, 300, 30});
  note.text = "A skipped run pays nothing.";
  note.fontSize = 17.0f;
  h.yes = &skip.button(rt, "Yes", {30, 110, 110, 50}, "Yes");
  h.no = &skip.button(rt, "No", {160, 110, 110, 50}, "No");
  h.no->shortcuts = {Key::Back};
  h.loading = &ui::loadingPanel(rt, root);
  return h;
}

}  // namespace game::scenes
