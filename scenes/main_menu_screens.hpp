#pragma once
// The panels of the "Main Menu" scene's four screens and its dialogs, each built with the
// controls the scene binds kept as it builds them.

#include <array>
#include <string>
#include <vector>

#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets.hpp"
#include "scenes/kit/dialog.hpp"

namespace game::scenes {

inline constexpr int kLevelsPerPage = 5;

struct MainMenuUi {
  engine::Button* play = nullptr;
  engine::Button* options = nullptr;
  engine::Button* records = nullptr;
  engine::Button* rate = nullptr;
  engine::Button* moreGames = nullptr;
  engine::Button* leaderboard = nullptr;
  engine::Button* achievements = nullptr;
  engine::Button* inHouseAd = nullptr;
};

struct GarageUi {
  engine::Label* balance = nullptr;
  engine::Label* price = nullptr;
  engine::SceneObject* locked = nullptr;
  std::vector<engine::Ref<engine::SceneObject>> names;
  engine::Button* next = nullptr;
  engine::Button* buy = nullptr;
  engine::Button* back = nullptr;
  engine::Button* left = nullptr;
  engine::Button* right = nullptr;
  engine::Button* freeCoins = nullptr;
};

struct ModeUi {
  engine::Button* levelMode = nullptr;
  engine::Button* freeMode = nullptr;
  engine::Button* arena = nullptr;
  engine::Button* back = nullptr;
  engine::Button* crossPromo = nullptr;
};

struct LevelUi {
  std::vector<engine::Ref<engine::Button>> buttons;
  std::array<engine::SceneObject*, 2> pages{};
  std::vector<engine::Ref<engine::SceneObject>> pageButtons;
  engine::Button* next = nullptr;
  engine::Button* previous = nullptr;
  engine::Button* back = nullptr;
  engine::Button* crossPromo = nullptr;
};

// A question of the menus with its two answers, or its one (`left` alone, in the middle).
struct Question {
  engine::SceneObject* object = nullptr;
  engine::Button* left = nullptr;
  engine::Button* right = nullptr;
};

struct MenuDialogs {
  Question rate;          // Rate now, Later
  Question exit;          // No, Yes
  Question unlock;        // Unlock, Not now
  Question insufficient;  // OK
  Question freeCoins;     // Watch, Close
  Question lock;          // OK
  engine::SceneObject* loading = nullptr;
};

void buildMainMenuPanel(engine::Runtime& rt, engine::SceneObject& panel, MainMenuUi& ui);
void buildGaragePanel(engine::Runtime& rt, engine::SceneObject& panel,
                      const std::vector<engine::VehicleProfile>& vehicles, int32_t firstPrice,
                      GarageUi& ui);
void buildModePanel(engine::Runtime& rt, engine::SceneObject& panel, ModeUi& ui);
void buildLevelPanel(engine::Runtime& rt, engine::SceneObject& panel, LevelUi& ui);
MenuDialogs buildMenuDialogs(engine::Runtime& rt, engine::SceneObject& canvas);

}  // namespace game::scenes
