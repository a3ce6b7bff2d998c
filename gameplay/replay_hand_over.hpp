#pragma once
// ReplayHandOver: what the scenes hand each other about replays while the game runs: the
// replay the viewer is to show and the scene it goes back to, and the ghost a level-mode run is
// to race. None of it is saved: a new game starts with nothing to watch or race.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime.hpp"
#include "gameplay/record_book.hpp"
#include "gameplay/run_files.hpp"

namespace game {

// Someone's run to race: its ghost, and its time at each gate, which the gaps are against.
struct Rival {
  Ghost ghost;
  RunRecord run;
  std::string from;  // where it came from, as the screens name it
};

struct WatchRequest {
  std::shared_ptr<const Replay> replay;
  std::string about;   // whose run it is, beside its level, vehicle and time: "your best run"
  std::string backTo;  // the scene Back goes to; empty quits (a replay watched from the shell)
};

class ReplayHandOver : public engine::System {
 public:
  std::optional<WatchRequest> watch;
  // Raced on its own level until the player goes back to the menus.
  std::optional<Rival> rival;
  // The course the records screen showed last, so that it comes back to it.
  size_t recordsCourse = 0;

  void onSceneLoaded(engine::Runtime& rt) override;
};

}  // namespace game
