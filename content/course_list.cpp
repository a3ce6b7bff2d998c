/*
 * Numbers a list of levels from 1 and finds a course by that number; the courses point into the
 * caller's vector, which must outlive them and not reallocate.
 */
#include "content/course_list.hpp"

#include <algorithm>

namespace game::content {

std::vector<Course> courseList(const std::vector<LevelCourse>& levels) {
  std::vector<Course> courses;
  for (size_t i = 0; i < levels.size(); ++i)
    courses.push_back({static_cast<int32_t>(i + 1), levels[i].name, &levels[i]});
  return courses;
}

const Course* findCourse(const std::vector<Course>& courses, int32_t number) {
  const auto at = std::find_if(courses.begin(), courses.end(),
                               [number](const Course& c) { return c.number == number; });
  return at == courses.end() ? nullptr : &*at;
}

}  // namespace game::content
