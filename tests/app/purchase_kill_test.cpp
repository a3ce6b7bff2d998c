// A vehicle bought in the garage, with the game stopped at each write of the purchase in turn:
// after a restart the coins and the vehicle agree, the coins taken exactly when the vehicle is
// unlocked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../platform/temp_dir.hpp"
#include "content/content_error.hpp"
#include "engine/store/sqlite_store.hpp"
#include "kill_points.hpp"
#include "progress/progress_keys.hpp"
#include "scenes/game_content.hpp"

namespace {

namespace fs = std::filesystem;
namespace progress = game::progress;
using apptest::KillRun;
using apptest::runUntilKilled;

class PurchaseKill : public ::testing::Test {
 protected:
  // A player with the coins for the second vehicle and 150 to spare.
  void prepareSave() {
    fs::remove_all(dir / "save");
    fs::create_directories(dir / "save");
    auto opened = engine::SqliteStore::open(dir / "save" / "progress.db");
    ASSERT_TRUE(opened.store) << opened.error;
    progress::set(*opened.store, progress::TotalEarning, kCoins);
  }

  // The main menu's Play, one step right in the garage, Next on the locked vehicle, and yes.
  app::Options buyTheSecondVehicle() const {
    std::ofstream(dir / "buy.txt") << "wait 0.5\n"
                                      "press Canvas/MainMenu/Play\n"
                                      "wait 3\n"  // the interstitial closes itself
                                      "press Canvas/Garage/Arrows/Right\n"
                                      "wait 0.3\n"
                                      "press Canvas/Garage/BottomBar/Next\n"
                                      "wait 0.3\n"
                                      "press Canvas/UnlockDialog/Yes\n"
                                      "wait 0.5\n"
                                      "quit\n";
    app::Options o = openMainMenu();
    o.scriptPath = (dir / "buy.txt").string();
    o.seconds = 10.0;
    return o;
  }

  app::Options openMainMenu() const {
    app::Options o;
    o.headless = true;
    o.frameDt = 0.05;
    o.seconds = 0.2;
    o.scene = "Main Menu";
    o.dataDir = (dir / "save").string();
    o.configDir = (dir / "config").string();
    return o;
  }

  std::pair<int, int> coinsAndUnlock() const {
    auto saved = engine::SqliteStore::openReadOnly(dir / "save" / "progress.db");
    EXPECT_TRUE(saved.store) << saved.error;
    if (!saved.store) return {-1, -1};
    return {progress::get(*saved.store, progress::TotalEarning),
            progress::get(*saved.store, progress::VehicleUnlocked[1])};
  }

  // The second vehicle's price and 150 over.
  const int kCoins =
      game::loadGameContent(game::content::contentDirectory())->tuning.prices.at(1) + 150;
  platform::testing::TempDir temp;
  const fs::path dir = temp.path();
};

TEST_F(PurchaseKill, CoinsAndTheVehicleChangeHandsTogetherWhereverTheGameIsKilled) {
  prepareSave();
  const KillRun whole = runUntilKilled(buyTheSecondVehicle(), dir / "save");
  ASSERT_EQ(whole.exitCode, 0);
  const int purchase = apptest::findPoint(whole, {"commit progress.db", "TotalEarning"});
  ASSERT_GT(purchase, 0) << "the vehicle was bought";
  EXPECT_EQ(whole.points[purchase - 1], "commit progress.db: TotalEarning Vehicle2 ")
      << "coins and vehicle in one commit";
  EXPECT_EQ(coinsAndUnlock(), std::make_pair(150, 1));

  // Stopped before the purchase lands, at each flush of the save after it, and at the first
  // write elsewhere after that.
  int last = purchase;
  while (last < static_cast<int>(whole.points.size()) &&
         whole.points[last - 1].find("progress.db") != std::string::npos)
    ++last;
  for (int stopAt = purchase; stopAt <= last; ++stopAt) {
    SCOPED_TRACE("stopped before point " + std::to_string(stopAt) + " of " +
                 std::to_string(whole.points.size()));
    prepareSave();
    const KillRun killed = runUntilKilled(buyTheSecondVehicle(), dir / "save", stopAt);
    ASSERT_EQ(killed.exitCode, apptest::kKilled) << "the game was stopped there";
    ASSERT_EQ(runUntilKilled(openMainMenu(), dir / "save").exitCode, 0) << "and started again";
    const auto [coins, unlocked] = coinsAndUnlock();
    EXPECT_EQ(unlocked, stopAt > purchase ? 1 : 0);
    EXPECT_EQ(coins, unlocked ? 150 : kCoins) << "the coins go with the vehicle";
  }
}

}  // namespace
