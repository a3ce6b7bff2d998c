/*
 * Lays out the menu's panels and dialogs on a screen 800 wide and 480 high, with the rectangles of
 * nested widgets given relative to their parent. Each builder creates its widgets under the panel
 * it is handed and reports those the scene needs through a struct of pointers. No press is bound
 * to a handler here: that is left to the caller, and only keys, looks and starting visibility are
 * set. The level pages also get their carousel here, and the bars their resolution adapters.
 */
#include "scenes/main_menu_screens.hpp"

#include "menus/multires.hpp"
#include "menus/scroll_rect_snap.hpp"
#include "scenes/kit/ui.hpp"

namespace game::scenes {

namespace {

using engine::Key;
using engine::Rect;
using engine::SceneObject;
using ui::bar;
using ui::button;
using ui::kBar;
using ui::kCard;
using ui::kQuiet;
using ui::label;
using ui::widget;

// Measured from centre to centre, so buttons 110 wide stand 50 apart.
constexpr float kLevelSpacing = 160.0f;
constexpr float kLevelButtonSize = 110.0f;
constexpr float kRowHeight = 180.0f;

// Shared by the garage, mode and level panels, so the back key presses the same button in the same
// place on each of them.
engine::Button& backButton(engine::Runtime& rt, SceneObject& bottom) {
  auto& back = button(rt, "Back", bottom, {10, 8, 140, 54}, "Back");
  back.color = kQuiet;
  back.shortcuts = {Key::Back};
  return back;
}

// A hidden card on a veil that dims the screen and takes every press while shown. Its
// controls sit on the veil, placed relative to the card, so their paths stay short.
Question question(engine::Runtime& rt, const std::string& name, SceneObject& canvas,
                  const std::string& text, const char* leftName, const std::string& left,
                  const char* rightName = nullptr, const std::string& right = {}) {
  // The card is centred across the screen: 210 + 380 / 2 = 400. The button rectangles below are
  // relative to it.
  const Rect card{210, 120, 380, 230};
  const ui::Dialog d = ui::dialog(
      rt, name, canvas, ui::veiledCard(card, text));
  Question q{&d.object()};
  // Without a second name the question has one answer, centred at 115 + 75 = 190 on a card 380
  // wide, and right stays null for the caller to respect. With two, the buttons leave 30 at each
  // side and 20 between them.
  if (!rightName) {
    q.left = &d.button(rt, leftName, {115, 150, 150, 56}, left);
    return q;
  }
  q.left = &d.button(rt, leftName, {30, 150, 150, 56}, left);
  q.right = &d.button(rt, rightName, {200, 150, 150, 56}, right);
  // The right answer is the quieter one whatever it says, so in the exit dialog No is the orange
  // button.
  q.right->color = kQuiet;
  return q;
}

// One page: a scrolling row of five level buttons with a centre marker that the carousel
// measures from. The row starts with the page's first level at the marker.
SceneObject& buildLevelPage(engine::Runtime& rt, SceneObject& panel, int page, LevelUi& ui) {
  // Pages count from 0 in the code and from 1 in the names, and levelButtonPath relies on the
  // latter.
  SceneObject& group = rt.createObject("Page" + std::to_string(page + 1), &panel);
  auto& row = widget<engine::ScrollView>(rt, "Row", &group, {0, 130, 800, kRowHeight});
  row.color = {0.0f, 0.0f, 0.0f, 0.0f};
  // Wide enough to bring the last button to the marker: the content is 800 + 160 * 4 = 1440, so
  // the row scrolls by up to 640, and the fifth button's centre at 400 + 640 = 1040 ends at 400.
  row.contentSize = {800.0f + kLevelSpacing * (kLevelsPerPage - 1), kRowHeight};
  // Invisible, and centred at 400, 220, the middle of the row. It hangs from the page rather than
  // the row, so it stays put while the buttons scroll.
  auto& marker =
      widget<engine::Image>(rt, "Center", &group, {395, 130 + kRowHeight * 0.5f - 5, 10, 10});
  marker.color = {0.0f, 0.0f, 0.0f, 0.0f};
  auto& snap = row.object().add<ScrollRectSnap>();
  snap.center = marker;
  snap.width = 1.3f;
  snap.Height = 1.3f;
  snap.speed = 8.0f;
  for (int i = 0; i < kLevelsPerPage; ++i) {
    // Numbers run on from page to page: the first button of page 1 is 1 * 5 + 0 + 1 = 6.
    const int level = page * kLevelsPerPage + i + 1;
    // Left edge of a button whose centre is at 400 + 160 * i. The first starts at 345 and so sits
    // on the marker before any scrolling.
    const float x = 400.0f + kLevelSpacing * float(i) - kLevelButtonSize * 0.5f;
    auto& b =
        button(rt, "Level" + std::to_string(level), row.object(),
               {x, (kRowHeight - kLevelButtonSize) * 0.5f, kLevelButtonSize, kLevelButtonSize},
               std::to_string(level));
    b.fontSize = 44.0f;
    // The first child is the lock mark; it is only a picture, so presses reach the button.
    auto& lock =
        widget<engine::Panel>(rt, "Lock", &b.object(), {0, 0, kLevelButtonSize, kLevelButtonSize});
    lock.color = {0.05f, 0.05f, 0.1f, 0.6f};
    lock.rounding = 18.0f;
    label(rt, "Text", lock.object(), {0, 72, kLevelButtonSize, 30}, "LOCKED", 16.0f);
    // Appended across both pages, so this list holds all the levels, while the carousel's list
    // below holds only its own page's.
    ui.buttons.emplace_back(b);
    snap.btn.emplace_back(b);
  }
  return group;
}

}  // namespace

void buildMainMenuPanel(engine::Runtime& rt, SceneObject& panel, MainMenuUi& ui) {
  label(rt, "Title", panel, {150, 70, 500, 90}, "GATECRASH", 72.0f).color = {1.0f, 0.78f, 0.2f,
                                                                             1.0f};
  ui.play = &button(rt, "Play", panel, {290, 190, 220, 90}, "Play");
  ui.play->fontSize = 44.0f;
  ui.options = &button(rt, "Options", panel, {220, 295, 170, 52}, "Options");
  ui.options->fontSize = 26.0f;
  ui.options->color = kQuiet;
  ui.records = &button(rt, "Records", panel, {410, 295, 170, 52}, "Records");
  ui.records->fontSize = 26.0f;
  ui.records->color = kQuiet;
  SceneObject& bottom = bar<Multires>(rt, "BottomBar", panel, {0, 400, 800, 80}, kBar);
  // Each row carries the address of the field that receives its button, so the loop can fill
  // differently named fields.
  const struct {
    const char* name;
    const char* text;
    engine::Button** kept;
  } row[] = {{"Rate", "Rate us", &ui.rate},
             {"MoreGames", "More games", &ui.moreGames},
             {"Leaderboard", "Leaderboard", &ui.leaderboard},
             {"Achievements", "Achievements", &ui.achievements},
             {"InHouseAd", "New: Offroad", &ui.inHouseAd}};
  // The count has to match the rows above. The last button starts at 12 + 157 * 4 = 640 and ends
  // at 788, which leaves the same 12 at the right as at the left.
  for (int i = 0; i < 5; ++i) {
    auto& b =
        button(rt, row[i].name, bottom, {12.0f + 157.0f * float(i), 14, 148, 52}, row[i].text);
    b.fontSize = 18.0f;  // "Achievements" fits on one line at 4:3
    if (i > 0) b.color = kQuiet;
    *row[i].kept = &b;
  }
}

void buildGaragePanel(engine::Runtime& rt, SceneObject& panel,
                      const std::vector<engine::VehicleProfile>& vehicles, int32_t firstPrice,
                      GarageUi& g) {
  // Drags over the middle of the screen turn the view of the vehicle.
  auto& area = widget<engine::Image>(rt, "Turntable", &panel, {120, 60, 560, 300});
  // Fully transparent, so the vehicle behind it stays visible while the area takes the drags.
  area.color = {0.0f, 0.0f, 0.0f, 0.0f};
  area.object().add<engine::EventTrigger>();

  SceneObject& bottom = bar<MultiresolutionObject>(rt, "BottomBar", panel, {0, 410, 800, 70}, kBar);
  g.next = &button(rt, "Next", bottom, {650, 8, 140, 54}, "Next");
  g.next->fontSize = 28.0f;
  g.buy = &button(rt, "Buy", bottom, {300, 8, 200, 54}, "Unlock");
  g.buy->color = {0.2f, 0.7f, 0.3f, 0.95f};
  g.back = &backButton(rt, bottom);

  // An invisible bar, used for its adapter: it keeps the arrows near the window's edges at any
  // aspect. Both stand 14 from their end, as 706 + 80 = 786.
  SceneObject& arrows =
      bar<MultiresolutionObject>(rt, "Arrows", panel, {0, 180, 800, 100}, {0, 0, 0, 0});
  g.left = &button(rt, "Left", arrows, {14, 5, 80, 90}, "<");
  g.left->shortcuts = {Key::Left};
  g.right = &button(rt, "Right", arrows, {706, 5, 80, 90}, ">");
  g.right->shortcuts = {Key::Right};

  // All the names share one place and only the first is shown, matching the first car on the
  // turntable. Their order has to stay that of the vehicles.
  SceneObject& names = rt.createObject("Names", &panel);
  for (size_t i = 0; i < vehicles.size(); ++i) {
    auto& name = label(rt, "Name" + std::to_string(i + 1), names, {250, 300, 300, 44},
                       vehicles[i].name, 34.0f);
    name.object().setActive(i == 0);
    g.names.emplace_back(name.object());
  }
  auto& priceBg = widget<engine::Panel>(rt, "Price", &panel, {300, 350, 200, 44});
  priceBg.color = kBar;
  label(rt, "Caption", priceBg.object(), {8, 0, 90, 44}, "Price", 22.0f).align =
      engine::Align::Left;
  // Starts with the price of the first vehicle, the one on show when the garage is built.
  g.price =
      &label(rt, "Value", priceBg.object(), {92, 0, 100, 44}, std::to_string(firstPrice), 26.0f);
  g.price->align = engine::Align::Right;

  auto& locked = widget<engine::Panel>(rt, "Locked", &panel, {320, 120, 160, 48});
  locked.color = {0.7f, 0.1f, 0.1f, 0.9f};
  label(rt, "Text", locked.object(), {0, 0, 160, 48}, "LOCKED", 28.0f);
  locked.object().setActive(false);
  g.locked = &locked.object();

  SceneObject& top = bar<MultiresolutionObject>(rt, "TopBar", panel, {0, 0, 800, 56}, kBar);
  auto& coins = widget<engine::Panel>(rt, "Coins", &top, {566, 8, 120, 40});
  coins.color = {0.0f, 0.0f, 0.0f, 0.35f};
  label(rt, "Caption", coins.object(), {6, 0, 60, 40}, "Coins", 18.0f).align = engine::Align::Left;
  g.balance = &label(rt, "Value", coins.object(), {50, 0, 66, 40}, "0", 22.0f);
  g.balance->align = engine::Align::Right;
  g.freeCoins = &button(rt, "FreeCoins", top, {694, 5, 100, 46}, "+ Free");
  g.freeCoins->fontSize = 20.0f;
  label(rt, "Title", top, {12, 6, 220, 44}, "Garage", 30.0f).align = engine::Align::Left;
}

void buildModePanel(engine::Runtime& rt, SceneObject& panel, ModeUi& ui) {
  label(rt, "Title", panel, {200, 70, 400, 60}, "Choose a mode", 40.0f);
  // Free mode drives the level courses without their crates; the arena is a place of its own.
  const struct {
    const char* name;
    float x;
    const char* text;
    const char* note;
    engine::Button** kept;
  } modes[] = {{"LevelMode", 40, "Level Mode", "Race the clock", &ui.levelMode},
               {"FreeMode", 285, "Free Mode", "Courses, no crates", &ui.freeMode},
               {"Arena", 530, "Arena", "Open ground, stars", &ui.arena}};
  for (const auto& m : modes) {
    *m.kept = &button(rt, m.name, panel, {m.x, 170, 230, 120}, m.text);
    (*m.kept)->fontSize = 32.0f;
    // A sibling of the button, not a child, with a name such as "ArenaNote".
    label(rt, std::string(m.name) + "Note", panel, {m.x, 296, 230, 36}, m.note, 20.0f);
  }
  SceneObject& bottom = bar<Multires>(rt, "BottomBar", panel, {0, 410, 800, 70}, kBar);
  ui.back = &backButton(rt, bottom);
  ui.crossPromo = &button(rt, "CrossPromo", bottom, {590, 8, 200, 54}, "New: Parking");
  ui.crossPromo->color = kQuiet;
}

void buildLevelPanel(engine::Runtime& rt, SceneObject& panel, LevelUi& ui) {
  label(rt, "Title", panel, {200, 60, 400, 56}, "Select a level", 40.0f);
  // Page 0 has to be built first: both calls append to ui.buttons, and the caller takes index i as
  // level i + 1.
  ui.pages[0] = &buildLevelPage(rt, panel, 0, ui);
  ui.pages[1] = &buildLevelPage(rt, panel, 1, ui);
  ui.pages[1]->setActive(false);
  SceneObject& bottom = bar<Multires>(rt, "BottomBar", panel, {0, 410, 800, 70}, kBar);
  // The two page buttons share one rectangle, so only one of them may be shown at a time. Next
  // goes with the first page, which is the one left active.
  ui.next = &button(rt, "NextPage", bottom, {300, 8, 200, 54}, "Levels 6-10 >");
  ui.previous = &button(rt, "PreviousPage", bottom, {300, 8, 200, 54}, "< Levels 1-5");
  ui.previous->object().setActive(false);
  // The order, next and then previous, is part of what Levelselection receives.
  ui.pageButtons = {ui.next->object(), ui.previous->object()};
  ui.back = &backButton(rt, bottom);
  ui.crossPromo = &button(rt, "CrossPromo", bottom, {590, 8, 200, 54}, "New: Trucks");
  ui.crossPromo->color = kQuiet;
}

// Creates the dialogs as children of the canvas, so that they do not depend on which panel is
// active. The back key goes to the answer that declines: the right one where the left accepts, the
// left one in the exit dialog, and the only one, also kept in left, in the two dialogs with a
// single button. A new dialog needs its own entry in that list to answer the key.
MenuDialogs buildMenuDialogs(engine::Runtime& rt, SceneObject& canvas) {
  MenuDialogs d;
  d.rate = question(rt, "RateDialog", canvas, "Enjoying Gatecrash? Rate it on the store!",
                    "RateNow", "Rate now", "Later", "Later");
  d.exit = question(rt, "ExitDialog", canvas, "Quit Gatecrash?", "No", "No", "Yes", "Yes");
  d.unlock = question(rt, "UnlockDialog", canvas, "Unlock this vehicle for the price shown?", "Yes",
                      "Unlock", "No", "Not now");
  d.insufficient =
      question(rt, "InsufficientCoins", canvas,
               "Not enough coins yet. Finish levels, or watch a video for free coins.", "OK", "OK");
  d.freeCoins = question(rt, "FreeCoins", canvas, "Watch a short video to earn 100 coins?", "Watch",
                         "Watch", "Close", "Close");
  d.lock = question(rt, "LockDialog", canvas,
                    "This level is locked. Finish the level before it to open it.", "OK", "OK");
  d.loading = &ui::loadingPanel(rt, canvas);
  // Escape in a dialog puts its question off, and goes no further.
  for (engine::Button* putOff : {d.rate.right, d.exit.left, d.unlock.right, d.insufficient.left,
                                 d.freeCoins.right, d.lock.left})
    putOff->shortcuts = {Key::Back};
  return d;
}

}  // namespace game::scenes
