/*
 * Reads desktop settings from a JSON file, all or nothing: one bad field and the caller gets the
 * plain defaults with one warning. loadDesktopSettings() parses the text and hands the object to
 * Fields, whose typed readers check each value's type and range before writing it. An absent field
 * keeps its default, and keys that are not asked for are ignored. A missing file is normal and
 * gives no warning.
 */
#include "platform/desktop_settings.hpp"

#include <nlohmann/json.hpp>

#include "engine/text_file.hpp"

namespace platform {

namespace {

constexpr size_t kMaxBytes = 64 * 1024;

using nlohmann::json;

// Reads one optional field; false (with `problem` naming it and what it must be) when it is
// there but not what it must be.
class Fields {
 public:
  explicit Fields(const json& j) : j_(j) {}

  bool flag(const char* field, bool& out) {
    const json* v = find(field);
    if (!v) return true;
    if (!v->is_boolean()) return refuse(field, "true or false");
    out = v->get<bool>();
    return true;
  }

  bool seconds(const char* field, double& out) {
    const json* v = find(field);
    if (!v) return true;
    // A value that is not a number becomes -1, which the range check below refuses, so wrong type
    // and wrong range share one message.
    const double d = v->is_number() ? v->get<double>() : -1.0;
    // Written as a negated range so that NaN, for which both comparisons are false, would be
    // refused too.
    if (!(d >= 0.0 && d <= kMaxSeconds)) return refuse(field, "a number of seconds from 0 to 3600");
    out = d;
    return true;
  }

  bool count(const char* field, int& out) {
    const json* v = find(field);
    if (!v) return true;
    // The type is tested first because get() throws on a string or an object. An unsigned value
    // above the int64_t range wraps to a negative one and is refused as well. The upper limit lets
    // the value fit the int read below.
    if (!v->is_number_integer() || v->get<int64_t>() < 0 || v->get<int64_t>() > kMaxCount)
      return refuse(field, "a whole number from 0 to 1000000");
    out = v->get<int>();
    return true;
  }

  bool text(const char* field, std::string& out) {
    const json* v = find(field);
    if (!v) return true;
    if (!v->is_string() || v->get_ref<const std::string&>().empty())
      return refuse(field, "a non-empty string");
    out = v->get<std::string>();
    return true;
  }

  const std::string& problem() const { return problem_; }

 private:
  static constexpr double kMaxSeconds = 3600.0;
  static constexpr int64_t kMaxCount = 1000000;

  // The pointer refers into the parsed document, so it is valid only while that document lives
  // unchanged.
  const json* find(const char* field) const {
    auto it = j_.find(field);
    return it == j_.end() ? nullptr : &*it;
  }
  bool refuse(const char* field, const char* expected) {
    problem_ = std::string("field \"") + field + "\" must be " + expected;
    return false;
  }

  // Not a copy: the JSON object must outlive this reader.
  const json& j_;
  std::string problem_;
};

}  // namespace

DesktopSettings loadDesktopSettings(const std::filesystem::path& file,
                                    std::vector<std::string>& warnings) {
  DesktopSettings defaults;
  const engine::TextFile in = engine::readTextFile(file, kMaxBytes);
  if (in.problem == engine::TextFile::Problem::Missing) return defaults;
  if (!in.ok()) {
    warnings.push_back(in.error + "; using the default settings");
    return defaults;
  }
  json j;
  // parse_error derives from json::exception, so it has to be caught first. What reaches the
  // second handler is a number outside the range of a double, such as 1e999.
  try {
    j = json::parse(in.text);
  } catch (const json::parse_error& e) {
    warnings.push_back(file.string() + ": not valid JSON at byte " + std::to_string(e.byte) +
                       "; using the default settings");
    return defaults;
  } catch (const json::exception&) {
    warnings.push_back(file.string() +
                       ": holds a number too large to read; using the default settings");
    return defaults;
  }
  if (!j.is_object()) {
    warnings.push_back(file.string() +
                       ": expected an object of settings; using the default settings");
    return defaults;
  }
  // Fields are written into a copy, since a failure halfway leaves the earlier ones already
  // changed; `defaults` stays untouched for the fallback.
  DesktopSettings s = defaults;
  Fields f(j);
  // The && chain stops at the first refused field, which is the one problem() names.
  const bool ok = f.flag("loginFails", s.loginFails) &&
                  f.flag("headlessRewardedCompletes", s.headlessRewardedCompletes) &&
                  f.seconds("interstitialCloseDelay", s.interstitialCloseDelay) &&
                  f.seconds("rewardedSeconds", s.rewardedSeconds) &&
                  f.seconds("headlessDialogSeconds", s.headlessDialogSeconds) &&
                  f.count("ratingMinLaunches", s.ratingMinLaunches) &&
                  f.count("ratingMinCustomEvents", s.ratingMinCustomEvents) &&
                  f.text("opener", s.opener);
  if (!ok) {
    warnings.push_back(file.string() + ": " + f.problem() + "; using the default settings");
    return defaults;
  }
  return s;
}

}  // namespace platform
