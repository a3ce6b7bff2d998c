#pragma once
// Runs the game in a child process from a command line, as main() does, and collects what it
// printed. A child that has not ended in time counts as hung and is killed. Also a snapshot of
// a folder's files, to show that a command changed nothing.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/game_app.hpp"
#include "app/options.hpp"

namespace apptest {

struct GameRun {
  int exitCode = -1;  // -1: killed after hanging
  std::string out;
  std::string err;
};

inline GameRun runGame(std::vector<std::string> args, const std::filesystem::path& contentDir = {},
                       std::chrono::seconds limit = std::chrono::seconds(60)) {
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    if (!contentDir.empty()) ::setenv("GATECRASH_CONTENT_DIR", contentDir.c_str(), 1);
    args.insert(args.begin(), "gatecrash");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    int code = 0;
    const auto options = app::parseOptions(static_cast<int>(argv.size()), argv.data(), code);
    const int status = options ? app::run(*options) : code;
    // _exit does not flush stdio, so buffered output has to reach the pipes first or the parent
    // would miss it.
    std::fflush(nullptr);
    ::_exit(status);
  }
  ::close(out[1]);
  ::close(err[1]);
  GameRun run;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&run.out, &run.err};
  int open = 2;
  while (open > 0) {
    // Recomputed each round, so the limit covers the whole run and not each wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || ::poll(fds, 2, static_cast<int>(left.count())) == 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        into[i]->append(buf, static_cast<size_t>(n));
      } else {
        ::close(fds[i].fd);
        // poll ignores a negative descriptor, and the closing loop below skips it.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& p : fds) {
    if (p.fd >= 0) ::close(p.fd);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal, its own crash included, has no exit status and gives -1.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Every file under a folder with its size and a hash of its bytes.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    std::string what = e.is_directory() ? "folder" : "";
    if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), {});
      what = std::to_string(bytes.size()) + " bytes, hash " +
             std::to_string(std::hash<std::string>{}(bytes));
    }
    files[fs::relative(e.path(), folder).string()] = what;
  }
  return files;
}

}  // namespace apptest
