/*
 * Fills a temporary sibling of the target and renames it into place, so the target itself is never
 * opened for writing. The order matters: the bytes are written, flushed and closed before the
 * rename, and the folder is flushed after it. Each failure once the temporary exists unlinks it
 * before returning. The name check relies on the same marker and suffix length as the writer.
 */
#include "engine/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace fs = std::filesystem;

namespace {

// "<name>.tmp-XXXXXX": mkstemp fills in the six characters.
constexpr std::string_view kTemporaryMarker = ".tmp-";
constexpr size_t kUniqueChars = 6;

std::string failure(const fs::path& path, const std::string& what, int error) {
  return path.string() + ": " + what + " (" + std::strerror(error) + ")";
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    // A call interrupted by a signal is retried, and a short write loops on with the bytes that
    // remain.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// A rename is only durable once the folder that holds it is flushed too.
void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool writeFileAtomically(const fs::path& path, std::string_view bytes, std::string& error) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::string temp = path.string() + std::string(kTemporaryMarker) + std::string(kUniqueChars, 'X');
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = failure(path, "no temporary file can be made beside it", errno);
    return false;
  }
  // mkstemp makes the file private; the game's files are as readable as any other it writes.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
  // Saved now because close may overwrite errno; if only the close failed, its own errno is
  // reported instead.
  const int writeError = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    error = failure(path, "cannot be written", written ? errno : writeError);
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = failure(path, "cannot be replaced", errno);
    ::unlink(temp.c_str());
    return false;
  }
  // The new file is already in place, so a failed folder flush does not change the result.
  syncFolder(folder);
  return true;
}

bool isAtomicTemporary(std::string_view fileName) {
  const size_t at = fileName.rfind(kTemporaryMarker);
  // "a.txt.tmp-Ab12Cd" matches: the marker starts at 5 and 5 + 5 + 6 is the full length of 16.
  return at != std::string_view::npos && at > 0 &&
         fileName.size() == at + kTemporaryMarker.size() + kUniqueChars;
}

}  // namespace engine
