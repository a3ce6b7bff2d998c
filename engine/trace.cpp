/*
 * Each event is stamped by the clock, written as a JSON line while a file is open, and kept in
 * memory while recording is on. The searches see only the kept events, and Log sends its lines
 * through the same emit.
 */
#include "engine/trace.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "engine/trace_kinds.hpp"

namespace engine {

bool Trace::writeTo(const std::string& path, std::string& error) {
  // Opened without waiting: a FIFO with no reader fails at once (ENXIO) instead of hanging the
  // start; once open, writes wait as usual.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    error = errno == ENXIO ? "it is a FIFO that nothing reads" : std::strerror(errno);
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, "w");
  if (!file) {
    // Read before close, which may change errno.
    error = std::strerror(errno);
    ::close(fd);
    return false;
  }
  file_.reset(file);
  path_ = path;
  return true;
}

void Trace::emit(std::string_view kind, nlohmann::json data) {
  TraceEvent event;
  if (now_) std::tie(event.frame, event.time) = now_();
  event.kind = kind;
  event.data = std::move(data);
  if (file_) {
    nlohmann::json line = {{"frame", event.frame}, {"t", event.time}, {"kind", event.kind}};
    for (auto& [k, v] : event.data.items()) line[k] = v;
    // Bytes that are not valid UTF-8 are replaced; the default handler would throw.
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
    errno = 0;
    // Flushed per event, so a full disk shows up here and the lines so far outlast a crash.
    if (std::fwrite(text.data(), 1, text.size(), file_.get()) != text.size() ||
        std::fflush(file_.get()) != 0) {
      const int error = errno;
      // Dropped before the callback, so an event emitted from there skips the file and cannot fail
      // here again.
      file_.reset();
      if (onFileError) {
        onFileError("cannot write the trace to " + path_ + " (" + std::strerror(error) +
                    "); the game goes on without it");
      }
    }
  }
  if (recording_) events_.push_back(std::move(event));
}

static bool contains(const nlohmann::json& data, const nlohmann::json& match) {
  // The default match is null and fits everything. Otherwise each top-level field must be equal:
  // {"a":1} fits {"a":1,"b":2}, but a nested object has to match whole.
  if (match.is_null()) return true;
  for (auto& [k, v] : match.items()) {
    auto it = data.find(k);
    if (it == data.end() || *it != v) return false;
  }
  return true;
}

std::optional<size_t> Trace::find(std::string_view kind, const nlohmann::json& match,
                                  size_t from) const {
  // To step through matches, pass the last index plus one; a start past the end finds nothing.
  for (size_t i = from; i < events_.size(); ++i) {
    if (events_[i].kind == kind && contains(events_[i].data, match)) return i;
  }
  return std::nullopt;
}

size_t Trace::count(std::string_view kind, const nlohmann::json& match) const {
  size_t n = 0;
  for (const auto& e : events_) n += (e.kind == kind && contains(e.data, match)) ? 1 : 0;
  return n;
}

void Log::info(std::string_view text) {
  trace_.emit(trace_kinds::Log, {{"text", text}});
  if (echo_) std::cerr << text << '\n';
}

void Log::warn(std::string_view text) {
  trace_.emit(trace_kinds::Warning, {{"text", text}});
  std::cerr << prefix_ << text << '\n';
}

}  // namespace engine
