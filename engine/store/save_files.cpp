#include "engine/store/save_files.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <vector>

#include "engine/file_stamp.hpp"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStaging = ".moving";
// Files that hold data of the save besides the database file: its log, or a rollback journal.
constexpr std::array<const char*, 2> kLogs = {"-wal", "-journal"};
// The log's index is rebuilt from the log when it is missing, so it is dropped, never copied.
constexpr const char* kIndex = "-shm";

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
  fs::path p = file;
  p += suffix;
  return p;
}

fs::path folderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

bool present(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Flushes a file or a folder (so a rename in it survives a power loss); best effort.
void sync(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// "<file>.<label>-<date>", numbered when that name, or its staging folder, is taken.
fs::path freeName(const fs::path& file, const std::string& label) {
  const std::string base = file.string() + "." + label + "-" + fileStamp();
  fs::path name = base;
  for (int n = 2; present(name) || present(withSuffix(name, kStaging)); ++n) {
    name = base + "-" + std::to_string(n);
  }
  return name;
}

MovedAside failed(const fs::path& staging, const std::string& why) {
  std::error_code ec;
  fs::remove_all(staging, ec);
  return {{}, why};
}

}  // namespace

MovedAside moveSaveAside(const fs::path& file, const std::string& label,
                         const MoveStepHook& beforeStep) {
  auto step = [&](const std::string& name) {
    if (beforeStep) beforeStep(name);
  };
  settleInterruptedMoves(file);
  if (!present(file)) return {};
  const fs::path target = freeName(file, label);
  const fs::path staging = withSuffix(target, kStaging);
  std::error_code ec;
  step("create the staging folder");
  fs::create_directory(staging, ec);
  if (ec) return {{}, "cannot create " + staging.string() + ": " + ec.message()};
  for (const char* log : kLogs) {
    const fs::path from = withSuffix(file, log);
    if (!present(from)) continue;
    step(std::string("copy the ") + log + " file");
    const fs::path to = staging / from.filename();
    fs::copy_file(from, to, ec);
    if (ec) return failed(staging, "cannot copy " + from.string() + ": " + ec.message());
    sync(to);
  }
  sync(staging);
  step("move the database file");
  fs::rename(file, staging / file.filename(), ec);
  if (ec) return failed(staging, "cannot move " + file.string() + ": " + ec.message());
  sync(folderOf(file));
  sync(staging);
  for (const char* suffix : {kLogs[0], kLogs[1], kIndex}) {
    const fs::path old = withSuffix(file, suffix);
    if (!present(old)) continue;
    step(std::string("remove the old ") + suffix + " file");
    fs::remove(old, ec);
  }
  step("name the folder");
  fs::rename(staging, target, ec);
  // The copy is whole either way; a folder left with its staging name is named at next start.
  if (ec) return {staging, {}};
  sync(folderOf(file));
  return {target, {}};
}

ReadOnlyOpen openReadOnlyFile(const fs::path& file) {
  ReadOnlyOpen result;
  if (std::error_code ec; !fs::is_regular_file(file, ec)) {
    result.notRegular = true;
    return result;
  }
  std::string uri = "file:";
  for (char ch : file.string()) {
    if (ch == '%' || ch == '?' || ch == '#') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(ch));
      uri += hex;
    } else {
      uri += ch;
    }
  }
  uri += present(withSuffix(file, kLogs[0])) ? "?mode=ro" : "?mode=ro&immutable=1";
  if (sqlite3_open_v2(uri.c_str(), &result.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
      SQLITE_OK) {
    result.error = result.db ? sqlite3_errmsg(result.db) : "out of memory";
    sqlite3_close(result.db);
    result.db = nullptr;
    return result;
  }
  sqlite3_busy_timeout(result.db, 2000);
  return result;
}

void settleInterruptedMoves(const fs::path& file) {
  const std::string prefix = file.filename().string() + ".";
  std::vector<fs::path> stagings;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folderOf(file), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && name.ends_with(kStaging) && entry.is_directory(ec)) {
      stagings.push_back(entry.path());
    }
  }
  for (const fs::path& staging : stagings) {
    if (present(staging / file.filename())) {
      // The database file had moved: what is left in place are stale copies of its log.
      if (!present(file)) {
        for (const char* suffix : {kLogs[0], kLogs[1], kIndex})
          fs::remove(withSuffix(file, suffix), ec);
      }
      std::string base = staging.string();
      base.resize(base.size() - kStaging.size());
      fs::path target = base;
      for (int n = 2; present(target); ++n) target = base + "-" + std::to_string(n);
      fs::rename(staging, target, ec);
      sync(folderOf(file));
    } else if (present(file)) {
      // Stopped before the switch: the save in place is whole and the folder holds copies.
      fs::remove_all(staging, ec);
    }
  }
}

}  // namespace engine
