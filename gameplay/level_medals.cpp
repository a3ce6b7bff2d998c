/*
 * Works out the best medal per level by going through every vehicle's best run in the record book,
 * then writes name, colour and visibility to that level's label. Results are recomputed on each
 * enable, so new runs show up without further notice.
 */
#include "gameplay/level_medals.hpp"

#include <algorithm>

#include "engine/runtime.hpp"
#include "gameplay/record_book.hpp"
#include "progress/progress_keys.hpp"

namespace game {

namespace {
engine::Color medalColor(Medal medal) {
  switch (medal) {
    case Medal::Gold:
      return {1.0f, 0.82f, 0.2f, 1.0f};
    case Medal::Silver:
      return {0.82f, 0.85f, 0.9f, 1.0f};
    case Medal::Bronze:
      return {0.85f, 0.55f, 0.3f, 1.0f};
    case Medal::None:
      break;
  }
  return {1.0f, 1.0f, 1.0f, 1.0f};
}
}  // namespace

void LevelMedals::onEnable() {
  auto* book = runtime().system<RecordBook>();
  // Stops at the shorter list, so a label without medal times keeps its scene state.
  const size_t n = std::min(medalLabels.size(), medalTimes.size());
  for (size_t i = 0; i < n; ++i) {
    engine::Label* label = medalLabels[i].get();
    if (!label) continue;
    const auto level = static_cast<int32_t>(i + 1);
    Medal best = Medal::None;
    if (book) {
      const uint64_t hash = courseDataHash(level);
      for (int32_t v = 1; v <= progress::kVehicleCount; ++v) {
        // A vehicle with no run adds nothing. Taking the maximum relies on Medal values rising
        // from None to Gold.
        if (auto run = book->best(level, v, hash))
          best = std::max(best, medalFor(run->seconds(), medalTimes[i]));
      }
    }
    label->text = medalName(best);
    label->color = medalColor(best);
    // Without a record book or a medal, best stays None and the label is hidden.
    label->object().setActive(best != Medal::None);
  }
}

}  // namespace game
