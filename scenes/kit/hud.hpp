#pragma once
// The HUDs over a level and over the arena, built from one set of pieces: readouts, the driving
// panel with its hold buttons, the pause panel and the loading panel.

#include "engine/runtime.hpp"
#include "engine/widgets.hpp"

namespace game::scenes {

struct PausePanel {
  engine::SceneObject* object = nullptr;
  engine::Button* resume = nullptr;
  engine::Button* restart = nullptr;
  engine::Button* menu = nullptr;
};

struct LevelHud {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* controls = nullptr;
  engine::SceneObject* loading = nullptr;
  engine::SceneObject* counter = nullptr;
  engine::Label* clock = nullptr;
  engine::Label* speed = nullptr;
  engine::Label* split = nullptr;
  engine::SceneObject* splitPanel = nullptr;
  engine::Label* score = nullptr;
  engine::Label* go = nullptr;
  engine::SceneObject* clockBg = nullptr;
  engine::SceneObject* scoreBg = nullptr;
  engine::Button* pauseButton = nullptr;
  engine::Button* options = nullptr;
  engine::Button* reset = nullptr;
  PausePanel pause;
};

struct ArenaHud {
  engine::SceneObject* controls = nullptr;
  engine::SceneObject* buttons = nullptr;
  engine::SceneObject* skip = nullptr;
  engine::SceneObject* loading = nullptr;
  engine::Label* clock = nullptr;
  engine::Label* speed = nullptr;
  engine::Label* stars = nullptr;
  engine::Toggle* settings = nullptr;
  engine::Button* pauseButton = nullptr;
  engine::Button* camera = nullptr;
  engine::Button* skipButton = nullptr;
  engine::Button* reset = nullptr;
  engine::Button* yes = nullptr;
  engine::Button* no = nullptr;
  PausePanel pause;
};

LevelHud buildLevelHud(engine::Runtime& rt);
ArenaHud buildArenaHud(engine::Runtime& rt);

}  // namespace game::scenes
