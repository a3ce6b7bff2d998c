#pragma once
// The whole game, as the executable runs it, in a child process that is stopped as if killed
// at a chosen point of its writes to a save directory: just before a commit to one of its
// databases lands, or before a file in it is flushed, renamed or removed. A first run without
// a stop lists the points a flow passes; a run per point then stops at each in turn.

#include <filesystem>
#include <string>
#include <vector>

#include "app/options.hpp"

namespace apptest {

struct KillRun {
  int exitCode = -1;  // kKilled when it was stopped at its point
  // The points passed, in order: "commit progress.db: TotalEarning Vehicle2 ",
  // "fsync replays/level01-...", "rename replays/level01-...", "remove replays/...".
  std::vector<std::string> points;
};

inline constexpr int kKilled = 9;

// Runs `options` in a child, watching the files of `saveDir`; stops it just before its point
// `stopAt` (counted from 1; 0 runs it to the end).
KillRun runUntilKilled(const app::Options& options, const std::filesystem::path& saveDir,
                       int stopAt = 0);

// The number (from 1) of the first point at or after `from` whose text holds every one of
// `words`, or 0 when there is none.
int findPoint(const KillRun& run, const std::vector<std::string>& words, int from = 1);

}  // namespace apptest
