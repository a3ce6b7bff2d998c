#pragma once
// The commands besides play: the progress listing and reset, the records, the notifications,
// the scene tree and the check of a course file; and the save directory, the player's courses
// and the reading of a course file they share with play.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/options.hpp"
#include "content/level_course.hpp"
#include "engine/store/save_files.hpp"
#include "engine/store/sqlite_store.hpp"

namespace app {

// The save file in the save directory.
inline constexpr const char* kSaveFile = "progress.db";

std::filesystem::path saveDirectory(const Options& o);
// Opens the save, telling the player where an unreadable one went; null when it cannot open.
std::unique_ptr<engine::SqliteStore> openSave(const std::filesystem::path& dir);
// Takes the save directory for this process, or says why it cannot; null then.
std::unique_ptr<engine::SaveDirectoryLock> lockSave(const std::filesystem::path& dir);

// A course of the player's own that can be played, with the data hash its records carry.
struct OwnCourse {
  std::string name;
  game::content::LevelCourse course;
  uint64_t hash = 0;
};
// The player's courses in the save directory, by the level their records are kept under.
std::map<int32_t, OwnCourse> ownCourses(const std::filesystem::path& dir);

// Prints each problem as FILE:LINE: message, the loader's message without the file it starts
// with; true when there was none.
bool printProblems(const std::string& path, const game::content::CourseCheck& check);
// The course file in `path`, checked; nothing (why printed) when it cannot be read.
std::optional<game::content::CourseCheck> checkCourseFile(const std::string& path);
// The course in `path`, checked; nothing (its problems printed) when it cannot be played.
std::optional<game::content::LevelCourse> playableCourse(const std::string& path);

// Each returns the process's exit status.
int showProgress(const std::filesystem::path& dir);
int resetProgress(const std::filesystem::path& dir);
int listRecords(const std::filesystem::path& dir, bool verify);
int listNotifications(const std::filesystem::path& dir);
int printTree(const std::string& scene);
int checkCourse(const std::string& path);

}  // namespace app
