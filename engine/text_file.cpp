/*
 * Reads a file whole within a byte limit and makes text fit for messages. Each failure in
 * readTextFile returns through refused, directly or by way of unreadable, so a TextFile holds
 * either the full text or a problem with its message, never a partial text.
 */
#include "engine/text_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

TextFile refused(const std::filesystem::path& path, TextFile::Problem problem,
                 const std::string& why) {
  TextFile out;
  out.problem = problem;
  out.error = path.string() + ": " + why;
  return out;
}

TextFile unreadable(const std::filesystem::path& path, int error) {
  const auto problem = error == ENOENT ? TextFile::Problem::Missing : TextFile::Problem::Unreadable;
  return refused(path, problem, std::string("cannot be read (") + std::strerror(error) + ")");
}

// Closes the descriptor on every return path of readTextFile.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

TextFile readTextFile(const std::filesystem::path& path, std::size_t maxBytes) {
  // Non-blocking, so a FIFO without a writer is refused below instead of hanging the open.
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return unreadable(path, errno);
  struct stat st {};
  // Asks about the open descriptor rather than the path, so the file checked is the one read even
  // if the path is replaced meanwhile.
  if (::fstat(fd.get(), &st) != 0) return unreadable(path, errno);
  if (!S_ISREG(st.st_mode))
    return refused(path, TextFile::Problem::NotRegular, "not a regular file");
  const std::string tooLarge = "too large (more than " + std::to_string(maxBytes) + " bytes)";
  if (static_cast<std::size_t>(st.st_size) > maxBytes) {
    return refused(path, TextFile::Problem::TooLarge, tooLarge);
  }

  TextFile out;
  // The size can change while reading, so the limit is checked on what arrives as well.
  char chunk[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return unreadable(path, errno);
    if (n == 0) break;
    // With a limit of 20000, a chunk of 16384 bytes fits, but 5000 more make 21384 and the file is
    // refused. Exactly 20000 bytes pass.
    if (out.text.size() + static_cast<std::size_t>(n) > maxBytes) {
      return refused(path, TextFile::Problem::TooLarge, tooLarge);
    }
    out.text.append(chunk, static_cast<std::size_t>(n));
  }
  return out;
}

std::string printable(std::string_view text, std::size_t maxChars) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The limit counts input bytes, not output characters: one escaped byte adds four. A text of
    // exactly maxChars bytes ends the loop first and gets no dots.
    if (i == maxChars) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    // The backslash is escaped too (as \x5c), so an escape in the output cannot be confused with
    // the same characters in the input.
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
      continue;
    }
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", c);
    out += hex;
  }
  return out;
}

}  // namespace engine
