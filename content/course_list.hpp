#pragma once
// The courses a player races, in the order the screens list them: the ten levels, and the
// player's own courses as they join. Every screen that lists courses (the records, the replay
// viewer's names and roads) takes them from here, so a course added here is everywhere.

#include <cstdint>
#include <string>
#include <vector>

#include "content/level_course.hpp"

namespace game::content {

struct Course {
  int32_t number = 0;  // the level number its runs are recorded under
  std::string name;
  const LevelCourse* layout = nullptr;  // its data, owned by the list of levels it came from
};

// The courses of `levels`, numbered from 1 in their order.
std::vector<Course> courseList(const std::vector<LevelCourse>& levels);
// The course numbered `number`, or null.
const Course* findCourse(const std::vector<Course>& courses, int32_t number);

}  // namespace game::content
