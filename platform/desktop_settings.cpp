#include "platform/desktop_settings.hpp"

#include "engine/text_file.hpp"

#include <nlohmann/json.hpp>

namespace platform {

namespace {

constexpr size_t kMaxBytes = 64 * 1024;

template <class T>
bool read(const nlohmann::json& j, const char* field, T& out, std::string& problem) {
  auto it = j.find(field);
  if (it == j.end()) return true;
  try {
    out = it->get<T>();
    return true;
  } catch (const nlohmann::json::exception&) {
    problem = std::string("field \"") + field + "\" has the wrong type";
    return false;
  }
}

}  // namespace

DesktopSettings loadDesktopSettings(const std::filesystem::path& file, std::vector<std::string>& warnings) {
  DesktopSettings defaults;
  const engine::TextFile in = engine::readTextFile(file, kMaxBytes);
  if (in.problem == engine::TextFile::Problem::Missing) return defaults;
  if (!in.ok()) {
    warnings.push_back(in.error + "; using the default settings");
    return defaults;
  }
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in.text);
  } catch (const nlohmann::json::parse_error& e) {
    warnings.push_back(file.string() + ": not valid JSON (" + e.what() + "); using the default settings");
    return defaults;
  }
  if (!j.is_object()) {
    warnings.push_back(file.string() + ": expected an object of settings; using the default settings");
    return defaults;
  }
  DesktopSettings s = defaults;
  std::string problem;
  const bool ok = read(j, "loginFails", s.loginFails, problem) &&
                  read(j, "headlessRewardedCompletes", s.headlessRewardedCompletes, problem) &&
                  read(j, "interstitialCloseDelay", s.interstitialCloseDelay, problem) &&
                  read(j, "rewardedSeconds", s.rewardedSeconds, problem) &&
                  read(j, "headlessDialogSeconds", s.headlessDialogSeconds, problem) &&
                  read(j, "ratingMinLaunches", s.ratingMinLaunches, problem) &&
                  read(j, "ratingMinCustomEvents", s.ratingMinCustomEvents, problem) &&
                  read(j, "opener", s.opener, problem);
  if (!ok) {
    warnings.push_back(file.string() + ": " + problem + "; using the default settings");
    return defaults;
  }
  return s;
}

}  // namespace platform
