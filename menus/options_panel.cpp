/*
 * Turns presses on the options screen into edited copies of the stored options. A typical handler
 * copies file->options(), alters one field and gives the copy to change, which stores it, applies
 * it to the runtime and redraws the widgets through refresh. The on-screen control setting is the
 * exception: it lives in the runtime's prefs. Rebinding spans frames: Rebind starts an input
 * capture and onUpdate polls it until a code is accepted or given up. The handlers use file
 * unchecked, so onEnable must have run, or file been set, before one is called.
 */
#include "menus/options_panel.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/runtime.hpp"
#include "menus/menu_support.hpp"
#include "progress/progress_keys.hpp"

namespace game {

namespace {

// The open page's tab, and the others.
const engine::Color kOpenTab{1.0f, 0.6f, 0.1f, 1.0f};
const engine::Color kClosedTab{0.25f, 0.55f, 0.95f, 0.95f};

// Rounds to the nearest whole percent, so a float a hair under 0.3 still reads 30% where
// truncation would give 29%.
std::string percent(float v) {
  return std::to_string(int(std::lround(v * 100.0f))) + "%";
}

// Volumes move in tenths; rounding keeps ten steps down from 1 landing on 0 exactly.
float stepped(float v, float delta, float top) {
  // Rounding to hundredths comes first, then the clamp: 0.05 less 0.1 gives -0.05 and ends at 0,
  // and 0.48 plus 0.05 gives 0.53 and ends at a top of 0.5.
  return std::clamp(std::round((v + delta) * 100.0f) / 100.0f, 0.0f, top);
}

// Steps through a list of `count` choices, stopping at its ends.
template <class E>
E stepChoice(E now, int direction, size_t count) {
  // Worked out in signed int, so a step down from choice 0 gives -1 and is clamped back to 0. The
  // enum must number its choices from 0 without gaps, and count must be at least 1 for the clamp's
  // range to be valid.
  const int next = std::clamp(static_cast<int>(now) + direction, 0, static_cast<int>(count) - 1);
  return static_cast<E>(next);
}

}  // namespace

// The file and waiting_ are settled before ShowSound, because showing a page ends in refresh,
// which reads both.
void OptionsPanel::onEnable() {
  if (!file) file = std::make_shared<OptionsFile>();
  waiting_ = false;
  ShowSound();
}

// A binding still being waited for is dropped and keeps its old code, since nothing is stored
// until onUpdate accepts a new one.
void OptionsPanel::onDisable() {
  if (waiting_) runtime().input().cancelCapture();
  waiting_ = false;
}

void OptionsPanel::Open() {
  for (const auto& o : covered) menus::show(o, false);
  object().setActive(true);
  menus::playOnce(*this, click);
}

// Shows each covered object without recalling how it was before Open, so covered should list only
// objects that are meant to be visible once the panel closes.
void OptionsPanel::Back() {
  object().setActive(false);
  for (const auto& o : covered) menus::show(o, true);
  menus::playOnce(*this, click);
}

// The quality comparison is made before store, while file still holds the options being replaced.
// A failed store is only logged, and next is applied to the running game all the same.
void OptionsPanel::change(const GameOptions& next) {
  // The command line may have asked for another quality for the run; it holds until the
  // player picks one here.
  const bool qualityChanged = next.quality != file->options().quality;
  std::string error;
  if (!file->store(next, error)) runtime().log().warn(error);
  applyOptions(runtime(), next);
  if (qualityChanged) runtime().quality().choose(next.quality);
  refresh();
}

// The member pointer lets one routine serve the three volumes. The sample is played after change,
// because only then has the new level been applied.
void OptionsPanel::stepVolume(float GameOptions::*field, float delta) {
  GameOptions next = file->options();
  next.*field = stepped(next.*field, delta, 1.0f);
  change(next);
  // Heard at the new level: the engine's group by its hum, the others by a click.
  const bool engineGroup = field == &GameOptions::engineVolume;
  runtime().audio().play(engineGroup ? engineSample : click, &object(), 1.0f, 1.0f, false,
                         engineGroup ? engine::SoundGroup::Engine : engine::SoundGroup::Effects);
}

// The dead zone stops at 0.5, half of the stick's range, where the volumes go up to 1.
void OptionsPanel::stepDeadZone(float delta) {
  GameOptions next = file->options();
  next.stickDeadZone = stepped(next.stickDeadZone, delta, 0.5f);
  change(next);
}

// Pairs compare by width and then by height, so the search relies on kWindowSizes being in
// ascending order. It stops at the first entry not smaller than the current size.
void OptionsPanel::stepWindowSize(int direction) {
  GameOptions next = file->options();
  const std::pair<int, int> now{next.windowWidth, next.windowHeight};
  // A size not on the list (typed into the file) steps to its nearest neighbour.
  int i = 0;
  while (i < int(kWindowSizes.size()) && kWindowSizes[size_t(i)] < now) ++i;
  const bool onList = i < int(kWindowSizes.size()) && kWindowSizes[size_t(i)] == now;
  // For a size between entries 2 and 3 the search stops at 3: larger takes 3 and smaller takes 2.
  // A size equal to entry 3 moves to 4 or 2. Past either end, the clamp below picks the nearest
  // end entry.
  int target = onList ? i + direction : (direction > 0 ? i : i - 1);
  target = std::clamp(target, 0, int(kWindowSizes.size()) - 1);
  next.windowWidth = kWindowSizes[size_t(target)].first;
  next.windowHeight = kWindowSizes[size_t(target)].second;
  change(next);
  menus::playOnce(*this, click);
}

void OptionsPanel::ToggleFullscreen() {
  GameOptions next = file->options();
  next.fullscreen = !next.fullscreen;
  change(next);
  menus::playOnce(*this, click);
}

// At an end of the list the choice stays as it was, so change does not call choose and a quality
// set for this run only is left alone.
void OptionsPanel::stepQuality(int direction) {
  GameOptions next = file->options();
  next.quality = stepChoice(next.quality, direction, engine::kQualityChoiceNames.size());
  change(next);
  menus::playOnce(*this, click);
}

void OptionsPanel::stepFrameLimit(int direction) {
  GameOptions next = file->options();
  next.frameLimit = stepChoice(next.frameLimit, direction, kFrameLimitNames.size());
  change(next);
  menus::playOnce(*this, click);
}

void OptionsPanel::ToggleVsync() {
  GameOptions next = file->options();
  next.vsync = !next.vsync;
  change(next);
  menus::playOnce(*this, click);
}

// Stored in prefs and not in the options file, so it calls refresh itself instead of going through
// change. A stored value other than 1 counts as hidden and becomes 1.
void OptionsPanel::ToggleControl() {
  auto& prefs = runtime().prefs();
  progress::set(prefs, progress::Control, progress::get(prefs, progress::Control) == 1 ? 0 : 1);
  refresh();
  menus::playOnce(*this, click);
}

void OptionsPanel::ToggleGhost() {
  GameOptions next = file->options();
  next.ghost = !next.ghost;
  change(next);
  menus::playOnce(*this, click);
}

void OptionsPanel::showPage(const engine::Ref<engine::SceneObject>& page) {
  // The order must match tabs, since one index serves both the page and its tab button.
  const std::array<const engine::Ref<engine::SceneObject>*, 3> pages = {&soundPage, &screenPage,
                                                                       &controlsPage};
  for (size_t i = 0; i < pages.size(); ++i) {
    const bool open = pages[i]->get() == page.get();
    menus::show(*pages[i], open);
    if (i < tabs.size() && tabs[i]) tabs[i]->color = open ? kOpenTab : kClosedTab;
  }
  refresh();
}

void OptionsPanel::ResetDefaults() {
  auto& prefs = runtime().prefs();
  // Set before change, whose refresh then shows the restored control setting along with the
  // default options.
  progress::set(prefs, progress::Control, progress::Control.fallback);
  change(GameOptions{});
  menus::playOnce(*this, click);
}

// The range check here is what lets onUpdate index kBindableKeys with waitIndex_ unchecked. A
// second call while waiting simply moves the wait to the new slot.
void OptionsPanel::Rebind(size_t index, int slot) {
  if (index >= engine::kBindableKeys.size() || slot < 0 || slot >= engine::Bindings::kSlots) return;
  waiting_ = true;
  waitIndex_ = index;
  waitSlot_ = slot;
  runtime().input().startCapture();
  refresh();
}

void OptionsPanel::onUpdate() {
  if (!waiting_) return;
  engine::Input& input = runtime().input();
  const auto code = input.takeCaptured();
  if (!code) {
    // A capture that ended without giving a code is started again; otherwise the button would go
    // on prompting with nothing listening.
    if (!input.capturing()) input.startCapture();
    return;
  }
  const engine::Key key = engine::kBindableKeys[waitIndex_].key;
  // Escape gives up, unless it is the back key being bound.
  if (*code == "Escape" && key != engine::Key::Back) {
    waiting_ = false;
    refresh();
    return;
  }
  GameOptions next = file->options();
  // The bind is tried on a copy, so a refused code leaves the stored bindings untouched.
  if (!next.bindings.bind(key, waitSlot_, *code)) {
    // A button for a key's slot or a key for the button's: keep waiting for the right kind.
    input.startCapture();
    return;
  }
  // Cleared before change, because the refresh inside it would otherwise draw the prompt again
  // instead of the new code.
  waiting_ = false;
  change(next);
  menus::playOnce(*this, click);
}

// Rewrites each widget from the stored options and the prefs. The widget pointers may be null, so
// a layout can leave some out.
void OptionsPanel::refresh() {
  const GameOptions& o = file->options();
  if (masterValue) masterValue->text = percent(o.masterVolume);
  if (effectsValue) effectsValue->text = percent(o.effectsVolume);
  if (engineValue) engineValue->text = percent(o.engineVolume);
  if (deadZoneValue) deadZoneValue->text = percent(o.stickDeadZone);
  if (sizeValue)
    sizeValue->text = std::to_string(o.windowWidth) + "x" + std::to_string(o.windowHeight);
  if (fullscreenButton) fullscreenButton->text = o.fullscreen ? "On" : "Off";
  if (vsyncButton) vsyncButton->text = o.vsync ? "On" : "Off";
  if (qualityValue)
    qualityValue->text = std::string(engine::kQualityChoiceShown[size_t(o.quality)]);
  // Reads the runtime's quality rather than the stored option, since the two can differ during a
  // run. The level in brackets appears only under Auto.
  if (qualityNow) {
    const engine::Quality& q = runtime().quality();
    qualityNow->text = q.choice() == engine::QualityChoice::Auto
                           ? "(" + std::string(engine::qualityLevelShown(q.level())) + ")"
                           : "";
  }
  if (frameLimitValue) frameLimitValue->text = std::string(kFrameLimitShown[size_t(o.frameLimit)]);
  if (ghostButton) ghostButton->text = o.ghost ? "On" : "Off";
  if (controlButton)
    controlButton->text =
        progress::get(runtime().prefs(), progress::Control) == 1 ? "Shown" : "Hidden";
  for (size_t i = 0; i < bindingButtons.size(); ++i) {
    for (int s = 0; s < engine::Bindings::kSlots; ++s) {
      engine::Button* b = bindingButtons[i][size_t(s)];
      if (!b) continue;
      const bool waitingHere = waiting_ && waitIndex_ == i && waitSlot_ == s;
      const std::string& code = o.bindings.code(engine::kBindableKeys[i].key, s);
      b->text = waitingHere ? (s == engine::Bindings::kPadSlot ? "Press a button" : "Press a key")
                            : (code.empty() ? "-" : code);
    }
  }
  if (status) status->text = waiting_ ? "Escape keeps the old one" : "";
}

}  // namespace game
