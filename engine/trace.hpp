#pragma once
// The event trace: every observable effect of a run (scene loads, preference writes, log
// lines, sounds, service calls, links, UI presses) as one ordered list that tests read and
// that the command line can write as JSON lines.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TraceEvent {
  uint64_t frame = 0;
  double time = 0.0;  // scaled game time when the event happened
  std::string kind;
  nlohmann::json data;
};

class Trace {
 public:
  // Time stamp source, set by the runtime.
  void setClock(std::function<std::pair<uint64_t, double>()> now) { now_ = std::move(now); }
  // Also write every event to `path` as one JSON object per line. Returns false, with why in
  // `error`, if the file cannot be opened; a FIFO that nobody reads is refused at once rather
  // than waited on. A write that fails later (a full disk) stops the writing and is reported
  // once through `onFileError`; the run goes on.
  bool writeTo(const std::string& path, std::string& error);
  std::function<void(const std::string& text)> onFileError;
  // Keep events in memory (on by default; long unattended runs may turn it off).
  void setRecording(bool on) { recording_ = on; }

  void emit(std::string_view kind, nlohmann::json data = nlohmann::json::object());

  const std::vector<TraceEvent>& events() const { return events_; }
  void clear() { events_.clear(); }

  // Index of the first event of `kind` at or after `from` whose data contains every field of
  // `match`; nullopt when there is none.
  std::optional<size_t> find(std::string_view kind, const nlohmann::json& match = {},
                             size_t from = 0) const;
  size_t count(std::string_view kind, const nlohmann::json& match = {}) const;

 private:
  std::function<std::pair<uint64_t, double>()> now_;
  std::vector<TraceEvent> events_;
  struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, CloseFile> file_;
  std::string path_;
  bool recording_ = true;
};

// The diagnostic log: lines go to the trace as "log" events, and to stderr when echo is on.
class Log {
 public:
  explicit Log(Trace& trace) : trace_(trace) {}
  void setEcho(bool on) { echo_ = on; }
  // Put before every line printed, so the player can tell whose line it is ("game: ").
  void setPrefix(std::string prefix) { prefix_ = std::move(prefix); }
  void info(std::string_view text);
  // A problem worth the player's or maintainer's attention: always printed.
  void warn(std::string_view text);

 private:
  Trace& trace_;
  std::string prefix_;
  bool echo_ = false;
};

}  // namespace engine
