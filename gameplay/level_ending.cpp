/*
 * Stores how a run ended and pays its earning exactly once. OutcomePaid links the two functions:
 * endLevel clears it with each new outcome, and payOutcome sets it once the earning is in the
 * total.
 */
#include "gameplay/level_ending.hpp"

#include "progress/game_names.hpp"
#include "progress/progress_keys.hpp"

namespace game {

void endLevel(engine::Runtime& rt, std::string_view outcome, int32_t earning, int32_t time) {
  auto& prefs = rt.prefs();
  prefs.batch([&] {
    // Has to run before Earning is overwritten below, or the unpaid amount would be lost.
    if (progress::get(prefs, progress::OutcomePaid) == 0 &&
        progress::get(prefs, progress::Earning) != 0) {
      payOutcome(prefs);
    }
    progress::set(prefs, progress::Earning, earning);
    progress::set(prefs, progress::Time, time);
    progress::set(prefs, progress::GameOver, outcome);
    progress::set(prefs, progress::OutcomePaid, 0);
  });
  rt.loadScene(scene_names::GameOver);
}

int32_t payOutcome(engine::PreferenceStore& prefs) {
  int32_t total = 0;
  prefs.batch([&] {
    // With 150 unpaid and a total of 300, the first call returns 450; a second call finds the
    // outcome paid, adds 0 and returns 450 again.
    const int32_t due = progress::get(prefs, progress::OutcomePaid) == 0
                            ? progress::get(prefs, progress::Earning)
                            : 0;
    total = progress::add(prefs, progress::TotalEarning, due);
    progress::set(prefs, progress::OutcomePaid, 1);
  });
  return total;
}

}  // namespace game
