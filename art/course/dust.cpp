/*
 * Picks the dust colour under a wheel from the level being shown. levelDust stores a level's road
 * and colour once, and dustAt looks them up by position.
 */
#include "art/course/dust.hpp"

#include <algorithm>

#include "art/course/geometry.hpp"
#include "content/level_settings.hpp"

namespace game::art::course {

namespace {

using content::LevelCourse;
using content::LevelSetting;
using engine::Vec3;

}  // namespace

LevelDust levelDust(const LevelCourse& course, engine::SceneObject& group) {
  const LevelSetting& s = course.setting.place;
  // A quarter of the way to white: a ground channel of 0.4 becomes 0.55.
  const Vec3 pale = glm::mix(Vec3(s.groundBase), Vec3(1.0f), 0.25f);
  return {group, roadPoints(course), roads::outerHalfWidth(roadStyle(course)),
          engine::Color(pale, 0.32f)};
}

engine::Color dustAt(const std::vector<LevelDust>& levels, const Vec3& p,
                     const engine::Color& otherwise) {
  for (const LevelDust& level : levels) {
    // Hidden levels are passed over, and the first shown one decides the answer.
    if (!level.group || !level.group->activeInHierarchy()) continue;
    // The straight line is within a metre of the drawn road's rounded corners.
    for (size_t i = 1; i < level.road.size(); ++i) {
      const Vec3 a = level.road[i - 1], ab = level.road[i] - a, q = flat(p);
      // The clamp keeps the nearest point on the segment; the floor of 1e-6 avoids dividing by
      // zero when two road points coincide.
      const float t =
          std::clamp(glm::dot(q - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
      if (glm::length(q - (a + ab * t)) < level.roadHalf) return {0.62f, 0.62f, 0.6f, 0.1f};
    }
    return level.ground;
  }
  return otherwise;
}

}  // namespace game::art::course
