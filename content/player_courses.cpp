/*
 * Stores each course as a JSON file whose name is the course's name. list, save and setAside put a
 * name through nameProblem before they touch its file, while fileOf and exists only trim it.
 * Nothing read from the folder is kept between calls, so each call sees the disk as it is then.
 */
#include "content/player_courses.hpp"

#include <algorithm>
#include <cstdio>

#include "content/course_writer.hpp"
#include "engine/atomic_file.hpp"
#include "engine/file_stamp.hpp"

namespace game::content {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExtension = ".json";

// The number of letters in `text`, or nothing when it is not valid UTF-8.
std::optional<size_t> utf8Letters(std::string_view text) {
  size_t letters = 0;
  for (size_t i = 0; i < text.size(); ++letters) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The top bits of the first byte give the length of the sequence. For bytes C3 A9, 0xC3 >> 5
    // is 6, so the length is 2, and 0xA9 >> 6 is 2 as a following byte needs: one letter.
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xe  ? 3
                          : (lead >> 3) == 0x1e ? 4
                                                : 0;
    // Refuses a byte that cannot start a letter and a sequence cut short by the end of the text,
    // which the loop below would read past.
    if (length == 0 || i + length > text.size()) return std::nullopt;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return std::nullopt;
    }
    i += length;
  }
  return letters;
}

}  // namespace

std::string PlayerCourses::cleanName(std::string_view name) {
  const size_t first = name.find_first_not_of(' ');
  // Nothing but spaces: substr would throw if it were given npos as its start.
  if (first == std::string_view::npos) return {};
  const size_t last = name.find_last_not_of(' ');
  return std::string(name.substr(first, last - first + 1));
}

std::string PlayerCourses::nameProblem(std::string_view raw) {
  const std::string name = cleanName(raw);
  if (name.empty()) return "a course needs a name";
  // Validity comes before length because the limit counts letters, not bytes: 40 letters of two
  // bytes each take 80 bytes and still pass.
  const auto letters = utf8Letters(name);
  if (!letters) return "a name of letters the game can show (this one is not valid UTF-8)";
  if (*letters > kLongestName)
    return "a name of at most " + std::to_string(kLongestName) + " letters";
  for (const char c : name) {
    // Bytes of multi-byte letters are 0x80 or more; where char is signed they would be negative
    // and count as control characters without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return "a name without control characters";
    if (c == '/' || c == '\\') return "a name without / or \\ (it names a file)";
  }
  if (name.find("..") != std::string::npos) return "a name without \"..\" (it names a file)";
  if (name.front() == '.') return "a name that does not start with a dot";
  return {};
}

fs::path PlayerCourses::fileOf(std::string_view name) const {
  // The extension is appended, not replaced, so "Lap 1.5" becomes "Lap 1.5.json" and stem() in
  // list gives the same name back.
  return folder_ / (cleanName(name) + std::string(kExtension));
}

bool PlayerCourses::exists(std::string_view name) const {
  std::error_code ec;
  // An empty folder would make the path relative to the working directory, hence the first test.
  return !folder_.empty() && fs::is_regular_file(fileOf(name), ec);
}

std::vector<PlayerCourses::Listed> PlayerCourses::list() const {
  std::vector<Listed> out;
  std::error_code ec;
  if (folder_.empty() || !fs::is_directory(folder_, ec)) return out;
  // Does not go into subfolders, so courses that were set aside are not listed.
  for (const auto& entry : fs::directory_iterator(folder_, ec)) {
    const fs::path& path = entry.path();
    if (path.extension() != kExtension || !entry.is_regular_file(ec)) continue;
    const std::string name = path.stem().string();
    // A file name with outer spaces is skipped, since fileOf would trim it and lead to a different
    // file.
    if (!nameProblem(name).empty() || name != cleanName(name)) continue;
    Listed listed{name, path, {}, false, {}};
    const engine::TextFile file = readLevelFile(path.string());
    if (!file.ok()) {
      listed.problem = file.error;
    } else {
      CourseCheck check = checkLevel(file.text, path.string());
      listed.readable = check.readable;
      if (!check.problems.empty()) listed.problem = check.problems.front().message;
      // A readable course with problems keeps both its course and its message; an unreadable one
      // keeps only the message.
      if (check.readable) listed.course = std::move(check.course);
    }
    out.push_back(std::move(listed));
  }
  std::sort(out.begin(), out.end(),
            [](const Listed& a, const Listed& b) { return a.name < b.name; });
  return out;
}

// The course itself is not checked, so an unfinished one can be saved, and a course already kept
// under that name is replaced.
bool PlayerCourses::save(std::string_view name, const LevelCourse& course,
                         std::string& error) const {
  if (const std::string problem = nameProblem(name); !problem.empty()) {
    error = "\"" + std::string(name) + "\": expected " + problem;
    return false;
  }
  if (folder_.empty()) {
    error = "there is no save directory to keep courses in";
    return false;
  }
  return engine::writeFileAtomically(fileOf(name), writeLevel(course), error);
}

fs::path PlayerCourses::setAside(std::string_view name, std::string& error) const {
  const fs::path from = fileOf(name);
  if (!nameProblem(name).empty() || !exists(name)) {
    error = from.string() + ": there is no such course";
    return {};
  }
  const fs::path folder = folder_ / kSetAsideFolder;
  std::error_code ec;
  fs::create_directories(folder, ec);
  fs::path to = folder / (cleanName(name) + "-" + engine::fileStamp() + std::string(kExtension));
  // A rename can replace an existing file, so a second course set aside under the same stamp gets
  // "-2", the next "-3".
  for (int n = 2; fs::exists(to, ec); ++n) {
    to = folder / (cleanName(name) + "-" + engine::fileStamp() + "-" + std::to_string(n) +
                   std::string(kExtension));
  }
  // If the folder could not be created, this move fails too and its error is the one reported.
  fs::rename(from, to, ec);
  if (ec) {
    error = from.string() + ": cannot be moved aside (" + ec.message() + ")";
    return {};
  }
  return to;
}

}  // namespace game::content
