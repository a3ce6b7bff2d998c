/*
 * Gives the menu's widgets as slash-separated object paths from the canvas down, and declares the
 * builder that creates them. A path is made of the names the builders pass when they create the
 * objects, so renaming or reparenting an object means changing its constant as well; the compiler
 * does not notice a mismatch. The level buttons have no constants, as their paths are worked out
 * from the level number.
 */
#pragma once
// The "Main Menu" scene builder, with its four screens (main menu, garage, mode select, level
// selection), their dialogs, the garage's turntable, the cameras and the world behind them;
// and the object paths scripts and tests press.

#include <memory>
#include <string>

#include "engine/runtime.hpp"
#include "progress/options_file.hpp"
#include "scenes/game_content.hpp"

namespace game::scenes {

inline constexpr const char* kPlayButton = "Canvas/MainMenu/Play";
inline constexpr const char* kRecordsButton = "Canvas/MainMenu/Records";
// The bar is an object of its own between the panel and its buttons, so these paths are one step
// longer than Play's.
inline constexpr const char* kRateButton = "Canvas/MainMenu/BottomBar/Rate";
inline constexpr const char* kMoreGamesButton = "Canvas/MainMenu/BottomBar/MoreGames";
inline constexpr const char* kLeaderboardButton = "Canvas/MainMenu/BottomBar/Leaderboard";
inline constexpr const char* kAchievementsButton = "Canvas/MainMenu/BottomBar/Achievements";
inline constexpr const char* kInHouseAdButton = "Canvas/MainMenu/BottomBar/InHouseAd";
// Dialogs hang directly from the canvas, not from the screen that asks the question, and their
// buttons are direct children of the dialog.
inline constexpr const char* kRateDialog = "Canvas/RateDialog";
inline constexpr const char* kMenuRateNowButton = "Canvas/RateDialog/RateNow";
inline constexpr const char* kMenuRateLaterButton = "Canvas/RateDialog/Later";
inline constexpr const char* kExitDialog = "Canvas/ExitDialog";
inline constexpr const char* kExitYesButton = "Canvas/ExitDialog/Yes";
inline constexpr const char* kExitNoButton = "Canvas/ExitDialog/No";

inline constexpr const char* kGaragePanel = "Canvas/Garage";
inline constexpr const char* kGarageNextButton = "Canvas/Garage/BottomBar/Next";
inline constexpr const char* kGarageBackButton = "Canvas/Garage/BottomBar/Back";
inline constexpr const char* kGarageBuyButton = "Canvas/Garage/BottomBar/Buy";
inline constexpr const char* kGarageLeftButton = "Canvas/Garage/Arrows/Left";
inline constexpr const char* kGarageRightButton = "Canvas/Garage/Arrows/Right";
inline constexpr const char* kFreeCoinsButton = "Canvas/Garage/TopBar/FreeCoins";
// The number alone; the word beside it is a sibling label named Caption. The price is laid out the
// same way.
inline constexpr const char* kBalanceLabel = "Canvas/Garage/TopBar/Coins/Value";
inline constexpr const char* kPriceLabel = "Canvas/Garage/Price/Value";
inline constexpr const char* kLockMark = "Canvas/Garage/Locked";
// The invisible drag area on the canvas, not the object of the same name under Garage3D that the
// cars stand on.
inline constexpr const char* kTurntableDrag = "Canvas/Garage/Turntable";
inline constexpr const char* kUnlockDialog = "Canvas/UnlockDialog";
inline constexpr const char* kUnlockYesButton = "Canvas/UnlockDialog/Yes";
inline constexpr const char* kUnlockNoButton = "Canvas/UnlockDialog/No";
inline constexpr const char* kInsufficientDialog = "Canvas/InsufficientCoins";
inline constexpr const char* kInsufficientOkButton = "Canvas/InsufficientCoins/OK";
// The dialog that offers the video, as opposed to kFreeCoinsButton in the garage's top bar.
inline constexpr const char* kFreeCoinsPanel = "Canvas/FreeCoins";
inline constexpr const char* kWatchVideoButton = "Canvas/FreeCoins/Watch";
inline constexpr const char* kFreeCoinsCloseButton = "Canvas/FreeCoins/Close";

inline constexpr const char* kModeSelectPanel = "Canvas/ModeSelect";
inline constexpr const char* kLevelModeButton = "Canvas/ModeSelect/LevelMode";
inline constexpr const char* kFreeModeButton = "Canvas/ModeSelect/FreeMode";
inline constexpr const char* kArenaButton = "Canvas/ModeSelect/Arena";
inline constexpr const char* kModeBackButton = "Canvas/ModeSelect/BottomBar/Back";
inline constexpr const char* kModeCrossPromoButton = "Canvas/ModeSelect/BottomBar/CrossPromo";

// Also the prefix of what levelButtonPath returns, so a change here moves the level buttons' paths
// too.
inline constexpr const char* kLevelSelectionPanel = "Canvas/LevelSelection";
inline constexpr const char* kLevelBackButton = "Canvas/LevelSelection/BottomBar/Back";
// This button and the one for the previous page occupy the same place in the bar; the scene starts
// with this one active and the other hidden.
inline constexpr const char* kNextPageButton = "Canvas/LevelSelection/BottomBar/NextPage";
inline constexpr const char* kPreviousPageButton = "Canvas/LevelSelection/BottomBar/PreviousPage";
inline constexpr const char* kLevelCrossPromoButton = "Canvas/LevelSelection/BottomBar/CrossPromo";
inline constexpr const char* kLockDialog = "Canvas/LockDialog";
inline constexpr const char* kLockOkButton = "Canvas/LockDialog/OK";
inline constexpr const char* kMenuLoading = "Canvas/Loading";

// The level button of level `n` (1 to 10): five on each of the two pages.
std::string levelButtonPath(int n);

// Returns the scene's canvas, for what is added to the menus from elsewhere.
engine::SceneObject& buildMainMenu(engine::Runtime& rt, const GameContent& content,
                                   std::shared_ptr<OptionsFile> options = nullptr);

}  // namespace game::scenes
