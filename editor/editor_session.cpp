/*
 * Starts an edit by replacing the held course and its history with the given one, then centring
 * the view on its route.
 */
#include "editor/editor_session.hpp"

#include <algorithm>
#include <cmath>

namespace game::editor {

namespace {
// The view opens over the whole route, from the spawn through the gates to the end point.
constexpr float kMargin = 1.2f;
constexpr float kNearestOpening = 60.0f;
constexpr float kFarthestOpening = 500.0f;
}  // namespace

void EditorSession::open(content::LevelCourse course, std::string name) {
  engine::Vec3 low = course.spawn.position, high = low;
  for (const auto& g : course.gates) {
    low = glm::min(low, g.position);
    high = glm::max(high, g.position);
  }
  low = glm::min(low, course.endPoint);
  high = glm::max(high, course.endPoint);
  const engine::Vec3 middle = (low + high) * 0.5f;
  const float extent = std::max(high.x - low.x, high.z - low.z);
  editor_.emplace(std::move(course));
  savedAs = std::move(name);
  // A caller that wants saves to go to a named file has to set it after open().
  file.clear();
  view = {};
  view.focus = {std::round(middle.x / CourseEditor::kGridStep) * CourseEditor::kGridStep, 0.0f,
                std::round(middle.z / CourseEditor::kGridStep) * CourseEditor::kGridStep};
  view.cursor = view.focus;
  // A route 200 m across gives 240 m; one of 40 m gives 48, raised to 60; beyond about 417 m the
  // distance stays at 500.
  view.distance = std::clamp(extent * kMargin, kNearestOpening, kFarthestOpening);
  tool = {};
  message.clear();
}

}  // namespace game::editor
