#pragma once
// PlayerCourses: the courses players make, kept as courses/NAME.json in the save directory in
// the format of content/levels, and the one of them (or a course being edited, as it stands)
// that "GamePlay" plays next in place of the ten levels. A course file is replaced whole, so a
// crash leaves the old course or the new one; a deleted course is moved aside, never removed.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/level_course.hpp"
#include "engine/system.hpp"

namespace game::content {

// Why a course is played: from "My courses" (or --course), as a test drive from the editor, or
// by the autopilot at the editor's asking.
enum class CoursePurpose { Play, TestDrive, Trial };

struct ChosenCourse {
  LevelCourse course;
  std::string name;
  CoursePurpose purpose = CoursePurpose::Play;
};

// How a test drive or a trial ended, for the editor to tell.
struct CourseRunReport {
  CoursePurpose purpose = CoursePurpose::TestDrive;
  std::string outcome;   // "LevelComplete", "Crash", "TimeUp", or empty when it was left early
  double seconds = 0.0;  // from the start to the finish, when it finished
  int gatesPassed = 0;
  int gates = 0;
  bool gaveUp = false;  // the autopilot stopped getting any nearer the next gate
};

class PlayerCourses : public engine::System {
 public:
  static constexpr const char* kFolder = "courses";
  static constexpr const char* kSetAsideFolder = "set-aside";
  static constexpr size_t kLongestName = 40;

  // Without a folder nothing is listed or saved; a chosen course still plays.
  void setFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
  const std::filesystem::path& folder() const { return folder_; }

  // The name as it would be kept (spaces at either end dropped), and why it cannot name a file,
  // or empty: a name is a file name, so it holds no path separator, no "..", no control
  // characters, does not start with a dot, is valid UTF-8 and at most kLongestName letters.
  static std::string cleanName(std::string_view name);
  static std::string nameProblem(std::string_view name);

  struct Listed {
    std::string name;
    std::filesystem::path file;
    // Empty when it can be played; else the first problem, or why the file cannot be read.
    std::string problem;
    bool readable = false;  // an editor can open it
    LevelCourse course;     // as read, when readable
  };
  // Every courses/*.json, by name.
  std::vector<Listed> list() const;
  std::filesystem::path fileOf(std::string_view name) const;
  bool exists(std::string_view name) const;
  // Writes `course` to courses/NAME.json whole; false with a one-line `error` otherwise.
  bool save(std::string_view name, const LevelCourse& course, std::string& error) const;
  // Moves courses/NAME.json into courses/set-aside/ under a dated name; the path it went to, or
  // an empty path with `error` set.
  std::filesystem::path setAside(std::string_view name, std::string& error) const;

  void choose(ChosenCourse chosen) { chosen_ = std::move(chosen); }
  void clearChoice() { chosen_.reset(); }
  const std::optional<ChosenCourse>& chosen() const { return chosen_; }
  // Whether the course chosen is played to try it out: no ending, record or payout of its own.
  bool tryingOut() const { return chosen_ && chosen_->purpose != CoursePurpose::Play; }

  void setReport(CourseRunReport report) { report_ = std::move(report); }
  // The report of the last test drive or trial, once: the editor takes it when it opens.
  std::optional<CourseRunReport> takeReport() {
    auto out = std::move(report_);
    report_.reset();
    return out;
  }

 private:
  std::filesystem::path folder_;
  std::optional<ChosenCourse> chosen_;
  std::optional<CourseRunReport> report_;
};

}  // namespace game::content
