#pragma once
// Playing a recorded run again, headless, on a game of its own: the check that a kept record
// is a run that really happened. It runs as fast as the simulation does, from anywhere,
// in the middle of a game too.

#include <optional>

#include "content/level_course.hpp"
#include "gameplay/run_files.hpp"

namespace app {

// The run as it played out again, or nothing when it did not reach the finish (or the game's
// content could not be read). A run on a course of the player's own is played on `course`.
std::optional<game::Replay> replayHeadless(const game::Replay& replay,
                                           const game::content::LevelCourse* course = nullptr);

}  // namespace app
