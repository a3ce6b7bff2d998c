#pragma once
// The commands besides play: the progress listing and reset, the records, the notifications
// and the scene tree; and the save directory they share with play.

#include <filesystem>
#include <memory>
#include <string>

#include "app/options.hpp"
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

// Each returns the process's exit status.
int showProgress(const std::filesystem::path& dir);
int resetProgress(const std::filesystem::path& dir);
int listRecords(const std::filesystem::path& dir, bool verify);
int listNotifications(const std::filesystem::path& dir);
int printTree(const std::string& scene);

}  // namespace app
