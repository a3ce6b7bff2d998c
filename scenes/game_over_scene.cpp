/*
 * Builds the results screen on an 800 by 480 canvas: three outcome panels, a table of earnings, a
 * time-trial box, a row of buttons, a rating dialog and a loading cover. Nothing here decides what
 * to show. The optional pieces are created hidden, and references to them go to one FinalGameOver
 * component, whose methods the buttons call. The widgets must therefore exist before that
 * component is filled in, and their order of creation also settles which is drawn on top.
 */
#include "scenes/game_over_scene.hpp"

#include "engine/audio.hpp"
#include "engine/widgets.hpp"
#include "gameplay/modal_panel.hpp"
#include "gameplay/result_screen.hpp"
#include "scenes/ui_builders.hpp"

namespace game::scenes {

namespace {

using engine::SceneObject;

using ui::button;
using ui::widget;

// The three outcomes share this one rectangle, so no more than one should be active at a time; all
// start hidden. The panel ends at y = 58 + 110 = 168, ten above the Stats box.
SceneObject& outcomePanel(engine::Runtime& rt, const std::string& name, SceneObject& canvas,
                          const std::string& title, const engine::Color& color) {
  // Below the banner's strip at the top.
  auto& panel = widget<engine::Panel>(rt, name, &canvas, {200, 58, 400, 110});
  panel.color = color;
  auto& label = widget<engine::Label>(rt, "Title", &panel.object(), {0, 10, 400, 50});
  label.text = title;
  label.fontSize = 40.0f;
  panel.object().setActive(false);
  return panel.object();
}

// One row of the table, with the caption at the left edge and the value at the right, together
// spanning x = 20 to 380 of a box 400 wide. Only the value's label is returned; its text is left
// for the screen component to fill in.
engine::Label& stat(engine::Runtime& rt, SceneObject& stats, const std::string& name,
                    const std::string& caption, float y) {
  auto& c = widget<engine::Label>(rt, name + "Caption", &stats, {20, y, 180, 36});
  c.text = caption;
  c.align = engine::Align::Left;
  auto& value = widget<engine::Label>(rt, name, &stats, {200, y, 180, 36});
  value.align = engine::Align::Right;
  return value;
}

}  // namespace

void buildGameOver(engine::Runtime& rt) {
  SceneObject& canvas = rt.createObject("Canvas");
  auto& background = widget<engine::Panel>(rt, "Background", &canvas, {0, 0, 800, 480});
  background.color = {0.08f, 0.12f, 0.22f, 1.0f};
  background.rounding = 0.0f;

  SceneObject& crash = outcomePanel(rt, "Crash", canvas, "Crashed!", {0.6f, 0.1f, 0.1f, 0.95f});
  SceneObject& timeUp = outcomePanel(rt, "TimeUp", canvas, "Time Up!", {0.6f, 0.35f, 0.05f, 0.95f});
  SceneObject& complete =
      outcomePanel(rt, "LevelComplete", canvas, "Level Complete!", {0.1f, 0.5f, 0.2f, 0.95f});
  // A child of the LevelComplete panel, so it is hidden and shown together with it.
  engine::Button& next = button(rt, "Next", complete, {130, 64, 140, 40}, "Next");

  auto& statsPanel = widget<engine::Panel>(rt, "Stats", &canvas, {200, 178, 400, 150});
  statsPanel.color = {0.0f, 0.0f, 0.0f, 0.4f};
  SceneObject& stats = statsPanel.object();
  engine::Label& earning = stat(rt, stats, "Earning", "Earning", 10);
  engine::Label& time = stat(rt, stats, "Time", "Time left", 56);
  // The rows are 46 apart and 36 high, so this last one ends at 138 in a box of 150; a fourth row
  // would need a taller box.
  engine::Label& total = stat(rt, stats, "Total", "Coins", 102);

  auto& trialPanel = widget<engine::Panel>(rt, "TimeTrial", &canvas, {610, 165, 180, 150});
  trialPanel.color = {0.0f, 0.0f, 0.0f, 0.4f};
  SceneObject& trial = trialPanel.object();
  // The return type is written out because a lambda would otherwise return the label by value, not
  // the widget in the scene.
  auto trialLine = [&](const std::string& name, float y,
                       const std::string& text) -> engine::Label& {
    auto& label = widget<engine::Label>(rt, name, &trial, {10, y, 160, 32});
    label.text = text;
    return label;
  };
  engine::Label& runTime = trialLine("RunTime", 6, "");
  engine::Label& bestTime = trialLine("BestTime", 40, "");
  engine::Label& newBest = trialLine("NewBest", 74, "New best!");
  newBest.color = {1.0f, 0.85f, 0.2f, 1.0f};
  // This line has its text from the start, so it only needs to be switched on.
  newBest.object().setActive(false);
  engine::Label& medal = trialLine("Medal", 108, "");
  trial.setActive(false);

  SceneObject& buttons = rt.createObject("Buttons", &canvas);
  engine::Button& raceGhost =
      button(rt, "RaceTheGhost", buttons, {10, 346, 180, 56}, "Race the ghost");
  raceGhost.fontSize = 20.0f;
  // The row's outer buttons, this one and Watch, start hidden. Restart and Main Menu remain and
  // span x = 200 to 600, the same width as the Stats box above them.
  raceGhost.object().setActive(false);
  engine::Button& restart = button(rt, "Restart", buttons, {200, 346, 190, 56}, "Restart");
  engine::Button& menu = button(rt, "MainMenu", buttons, {410, 346, 190, 56}, "Main Menu");
  engine::Button& watch = button(rt, "Watch", buttons, {610, 346, 180, 56}, "Watch");
  watch.object().setActive(false);

  auto& dialogPanel = widget<engine::Panel>(rt, "RateDialog", &canvas, {220, 120, 360, 220});
  dialogPanel.color = {0.1f, 0.1f, 0.18f, 0.97f};
  SceneObject& dialog = dialogPanel.object();
  widget<engine::Label>(rt, "Question", &dialog, {0, 20, 360, 80}).text =
      "Enjoying Gatecrash? Rate us!";
  engine::Button& rateNow = button(rt, "RateNow", dialog, {30, 140, 140, 50}, "Rate now");
  engine::Button& later = button(rt, "Later", dialog, {190, 140, 140, 50}, "Later");
  // The dialog reaches from y = 120 to 340 and so lies over the outcome panel and the table, but
  // ends just above the button row at 346.
  dialog.add<ModalPanel>();
  dialog.setActive(false);

  // Drawn last, it covers every button while a scene change waits.
  auto& loadingPanel = widget<engine::Panel>(rt, "Loading", &canvas, {0, 0, 800, 480});
  loadingPanel.color = {0.02f, 0.02f, 0.05f, 1.0f};
  loadingPanel.rounding = 0.0f;
  widget<engine::Label>(rt, "Text", &loadingPanel.object(), {0, 200, 800, 80}).text = "Loading...";
  loadingPanel.object().add<ModalPanel>();
  loadingPanel.object().setActive(false);

  SceneObject& result = rt.createObject("Result");
  result.add<engine::AudioSource>();
  auto& screen = result.add<FinalGameOver>();
  screen.crash = crash;
  screen.timeUp = timeUp;
  screen.levelComplete = complete;
  screen.loading = loadingPanel.object();
  screen.earningTxt = earning.object();
  screen.totalEarningTxt = total.object();
  screen.timeTxt = time.object();
  screen.dialog = dialog;
  screen.levelCompleteClip = {"fanfare"};
  screen.CrashClip = {"crash"};
  screen.click = {"click"};
  screen.next = next.object();
  screen.timeTrial = trial;
  screen.runTimeTxt = runTime.object();
  screen.bestTimeTxt = bestTime.object();
  screen.newBest = newBest.object();
  screen.medalTxt = medal.object();
  screen.raceGhost = raceGhost.object();
  screen.watch = watch.object();
  // The one control handed over as a button; the other fields above take scene objects, even for
  // labels and for the other buttons.
  screen.restartButton = restart;

  ui::onPress(next, screen, &FinalGameOver::Next, "FinalGameOver.Next");
  ui::onPress(restart, screen, &FinalGameOver::Restart, "FinalGameOver.Restart");
  ui::onPress(raceGhost, screen, &FinalGameOver::RaceTheGhost, "FinalGameOver.RaceTheGhost");
  ui::onPress(watch, screen, &FinalGameOver::Watch, "FinalGameOver.Watch");
  ui::onPress(menu, screen, &FinalGameOver::mainMenu, "FinalGameOver.mainMenu");
  ui::onPress(rateNow, screen, &FinalGameOver::rateusnow, "FinalGameOver.rateusnow");
  ui::onPress(later, screen, &FinalGameOver::rateuslater, "FinalGameOver.rateuslater");
  // Enter presses the control in focus: Next, or Restart where Next is hidden, and a dialog's
  // first answer. Escape takes the main menu, and in the rate dialog its last answer.
  menu.shortcuts = {engine::Key::Back};
  // Shares its key with Main Menu, but sits in the dialog, which is hidden at first.
  later.shortcuts = {engine::Key::Back};
}

}  // namespace game::scenes
