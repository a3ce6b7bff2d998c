#pragma once
// Writes a course as the JSON the loader reads: one entry a line, in the order the level files'
// README lists them, each number in the fewest digits that read back as the same float. The
// text only depends on the course, so writing a course read from such a text gives the same
// bytes again.

#include <string>

#include "content/level_course.hpp"

namespace game::content {

// `course.file` is not written; an empty optional list and medal times of all zero are left
// out, as the loader reads their absence.
std::string writeLevel(const LevelCourse& course);

}  // namespace game::content
