/*
 * Forwards input and scene-loaded calls to an autopilot only while trying holds.
 */
#include "gameplay/course_trial.hpp"

#include "content/player_courses.hpp"
#include "names/game_names.hpp"

namespace game {

bool CourseTrial::trying(const engine::Runtime& rt) {
  const auto* courses = rt.system<content::PlayerCourses>();
  // A null course system or no chosen course ends the test before purpose is read, giving false.
  return rt.sceneName() == scene_names::GamePlay && courses && courses->chosen() &&
         courses->chosen()->purpose == content::CoursePurpose::Trial;
}

void CourseTrial::onInput(engine::Runtime& rt) {
  if (trying(rt)) autopilot_.onInput(rt);
}

void CourseTrial::onSceneLoaded(engine::Runtime& rt) {
  if (trying(rt)) autopilot_.onSceneLoaded(rt);
}

}  // namespace game
