/*
 * Forks the game and counts its writes to one save directory, ending the child just before the
 * chosen one. Commits are seen through a hook set on each watched SQLite database as it opens;
 * flushes, renames and removals through functions that take the place of the C library's and then
 * forward to it. Both routes end in pass, which sends each point down a pipe as a line of text.
 * The parent reads until the pipe closes and then collects the exit code. The shared state,
 * gWatch, is filled only in the child after the fork.
 */
#include "kill_points.hpp"

#include <dlfcn.h>
#include <limits.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "app/game_app.hpp"

namespace apptest {

namespace {

// The child's view of its writes: nothing is watched until a child arms it.
struct Watch {
  bool armed = false;
  std::string dir;  // the save directory, with a trailing slash
  // 0 never stops the child, because passed is already at least 1 when the two are compared.
  int stopAt = 0;
  int passed = 0;
  int reportFd = -1;
  std::string keys;  // the preference keys of the commit under way
};
Watch gWatch;

// Where a descriptor or path lies in the save directory, or empty when it lies elsewhere.
std::string inSave(std::string path) {
  // The trailing slash in dir keeps a sibling out: /tmp/save/ is no prefix of /tmp/save2/a.
  if (!gWatch.armed || !path.starts_with(gWatch.dir)) return {};
  return path.substr(gWatch.dir.size());
}

std::string inSave(int fd) {
  char link[64], target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  // readlink adds no terminating NUL, so the length it returns is what bounds the string.
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  return n > 0 ? inSave(std::string(target, static_cast<size_t>(n))) : std::string();
}

void pass(const std::string& point) {
  if (point.empty()) return;
  // The stop comes before the report: with stopAt 3, two points are listed and the third write
  // never happens. _exit runs no destructors and flushes no buffers, much as a kill would.
  if (++gWatch.passed == gWatch.stopAt) ::_exit(kKilled);
  const std::string line = point + "\n";
  if (::write(gWatch.reportFd, line.data(), line.size()) < 0) ::_exit(4);
}

// SQLite calls this before the commit takes effect; returning 0 lets it proceed, while any other
// value would turn it into a rollback.
int onCommit(void* file) {
  pass("commit " + *static_cast<std::string*>(file) + ": " + gWatch.keys);
  gWatch.keys.clear();
  return 0;
}

// Notes the key of every preference write, from the statement as it runs.
int onStatement(unsigned, void*, void* statement, void*) {
  // The expanded text has bound values filled in, so VALUES('Level', 3) yields the key Level. It
  // belongs to the caller and is released with sqlite3_free.
  char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
  if (!sql) return 0;
  const char* values = std::strstr(sql, "INSERT INTO prefs");
  if (values && (values = std::strstr(values, "VALUES('"))) {
    values += std::strlen("VALUES('");
    if (const char* end = std::strchr(values, '\'')) gWatch.keys += std::string(values, end) + " ";
  }
  sqlite3_free(sql);
  return 0;
}

int watchDatabase(sqlite3* db, char**, const sqlite3_api_routines*) {
  const char* name = sqlite3_db_filename(db, "main");
  const std::string file = name ? inSave(name) : std::string();
  if (file.empty()) return SQLITE_OK;
  sqlite3_commit_hook(db, onCommit, new std::string(file));
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, onStatement, nullptr);
  return SQLITE_OK;
}

template <class F>
F* real(const char* name) {
  // RTLD_NEXT finds the definition after this one; a plain call by name would come back here and
  // recurse forever.
  return reinterpret_cast<F*>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

KillRun runUntilKilled(const app::Options& options, const std::filesystem::path& saveDir,
                       int stopAt) {
  int fds[2];
  KillRun run;
  if (::pipe(fds) != 0) return run;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    gWatch = {true,   std::filesystem::absolute(saveDir).lexically_normal().string() + "/",
              stopAt, 0,
              fds[1], {}};
    // Registered before the game starts, so that it runs for every database opened from then on.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchDatabase));
    ::_exit(app::run(options));
  }
  ::close(fds[1]);
  std::string text;
  char buf[4096];
  // The pipe is drained before waitpid, since a child blocked on a full pipe would never exit.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    run.points.push_back(text.substr(at, end - at));
  return run;
}

int findPoint(const KillRun& run, const std::vector<std::string>& words, int from) {
  // Points are numbered from 1 and stored from 0; a from below 1 counts as 1.
  for (int i = std::max(from, 1); i <= static_cast<int>(run.points.size()); ++i) {
    bool all = true;
    for (const auto& w : words) all = all && run.points[i - 1].find(w) != std::string::npos;
    if (all) return i;
  }
  return 0;
}

}  // namespace apptest

// The file system calls the game's writes go through, seen first by the watch. Unarmed (every
// process but a watched child) they go straight through.
extern "C" int fsync(int fd) {
  apptest::pass(apptest::inSave(fd).empty() ? "" : "fsync " + apptest::inSave(fd));
  return apptest::real<int(int)>("fsync")(fd);
}

extern "C" int fdatasync(int fd) {
  // Reported under the same name as fsync, so a point reads alike whichever call made it.
  apptest::pass(apptest::inSave(fd).empty() ? "" : "fsync " + apptest::inSave(fd));
  return apptest::real<int(int)>("fdatasync")(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  // The target decides, so a file moved in from elsewhere counts too.
  const std::string file = apptest::inSave(std::string(to));
  apptest::pass(file.empty() ? "" : "rename " + file);
  return apptest::real<int(const char*, const char*)>("rename")(from, to);
}

extern "C" int unlink(const char* path) noexcept {
  const std::string file = apptest::inSave(std::string(path));
  apptest::pass(file.empty() ? "" : "remove " + file);
  return apptest::real<int(const char*)>("unlink")(path);
}

extern "C" int remove(const char* path) noexcept {
  const std::string file = apptest::inSave(std::string(path));
  apptest::pass(file.empty() ? "" : "remove " + file);
  return apptest::real<int(const char*)>("remove")(path);
}
