/*
 * Stamps events, writes them as JSON lines when a file is open, and keeps them for searching while
 * recording is on; Log sends its lines through the same path.
 */
#include "engine/trace.hpp"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace engine {

bool Trace::writeTo(const std::string& path) {
  // Opened on the side, so a failure leaves a trace file already in use untouched.
  auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
  if (!*file) return false;
  file_ = std::move(file);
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
    // A data field named frame, t or kind replaces the stamp in the line, but not in the recorded
    // event.
    for (auto& [k, v] : event.data.items()) line[k] = v;
    *file_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    file_->flush();
    if (!*file_) {
      const int error = errno;
      // Dropped before the callback, which may emit an event itself and would otherwise write to
      // the failed file again.
      file_.reset();
      if (onFileError) {
        onFileError("cannot write the trace to " + path_ + " (" + std::strerror(error) +
                    "); the game goes on without it");
      }
    }
  }
  if (recording_) events_.push_back(std::move(event));
}

// Extra fields in data are ignored, but each matched value must be equal as a whole, nested
// objects included.
static bool contains(const nlohmann::json& data, const nlohmann::json& match) {
  if (match.is_null()) return true;
  for (auto& [k, v] : match.items()) {
    auto it = data.find(k);
    if (it == data.end() || *it != v) return false;
  }
  return true;
}

std::optional<size_t> Trace::find(std::string_view kind, const nlohmann::json& match,
                                  size_t from) const {
  // To step through matches, pass the last index plus one.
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
  trace_.emit("log", {{"text", text}});
  if (echo_) std::cerr << text << '\n';
}

// The event holds the text without the prefix.
void Log::warn(std::string_view text) {
  trace_.emit("warning", {{"text", text}});
  std::cerr << prefix_ << text << '\n';
}

}  // namespace engine
