// A course's look as the level scene holds it: the same meshes every time, cut into cells that
// are drawn whole near and plain far, and nothing of the drawn look in the physics.
#include "scenes/course_scenery.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "art/course/geometry.hpp"
#include "content/level_course.hpp"
#include "content/level_settings.hpp"
#include "engine/physics/physics.hpp"
#include "engine/runtime.hpp"
#include "scenes/course_builder.hpp"

namespace gameplaytest {
namespace {

using engine::Vec3;
using game::content::LevelCourse;
namespace roads = game::art::roads;

const std::vector<LevelCourse>& levels() {
  static const auto all = game::content::loadLevels(
      std::string(GATECRASH_TEST_CONTENT_DIR) + "/levels", 10,
      game::content::loadPlaces(std::string(GATECRASH_TEST_CONTENT_DIR) + "/places.json"));
  return all;
}

// Every vertex of every mesh under `o`, made as the renderer would make them.
std::vector<Vec3> drawnVertices(const engine::SceneObject& o) {
  std::vector<Vec3> out;
  std::function<void(const engine::SceneObject&)> visit = [&](const engine::SceneObject& s) {
    if (const auto* f = s.get<engine::MeshFilter>(); f && f->current()) {
      out.insert(out.end(), f->current()->vertices.begin(), f->current()->vertices.end());
    }
    for (const auto& c : s.children()) visit(*c);
  };
  visit(o);
  return out;
}

TEST(CourseScenery, TheSameCourseIsBuiltIntoTheSameMeshesTwice) {
  const LevelCourse& course = levels()[5];
  std::vector<Vec3> built[2];
  for (auto& vertices : built) {
    engine::Runtime rt;
    game::scenes::buildCourse(rt, course, 6);
    vertices = drawnVertices(*rt.find("Level6"));
  }
  EXPECT_GT(built[0].size(), 1000u);
  EXPECT_EQ(built[0], built[1]);
}

// Scenery is drawn by cells of ground, each whole near the camera and plain far off. A cell's
// two meshes share their bounds, or at some distance both or neither would be drawn; each cell
// spans little more than its own square of ground, or culling it would save nothing; and the
// plain meshes are lighter (boxes such as containers stay as they are, trees lose most faces).
// The horizon and the road are cut into pieces too.
TEST(CourseScenery, EachCellIsDrawnWholeNearAndPlainFarWithOneBounds) {
  size_t allWhole = 0, allPlain = 0;
  for (size_t i = 0; i < levels().size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    engine::Runtime rt;
    game::scenes::buildCourse(rt, levels()[i], static_cast<int>(i) + 1);
    const engine::SceneObject* setting = rt.find("Level" + std::to_string(i + 1) + "/Setting");
    ASSERT_NE(setting, nullptr);
    size_t whole = 0, plain = 0, cells = 0;
    for (int n = 0;; ++n) {
      const engine::SceneObject* near = setting->find("Scenery" + std::to_string(n));
      const engine::SceneObject* far = setting->find("SceneryFar" + std::to_string(n));
      if (!near) break;
      ASSERT_NE(far, nullptr) << n;
      const engine::Mesh* a = near->get<engine::MeshFilter>()->current();
      const engine::Mesh* b = far->get<engine::MeshFilter>()->current();
      EXPECT_GT(far->get<engine::MeshRenderer>()->drawFrom, 0.0f);
      EXPECT_EQ(far->get<engine::MeshRenderer>()->drawFrom,
                near->get<engine::MeshRenderer>()->drawTo);
      if (a->indices.empty()) continue;
      ++cells;
      EXPECT_EQ(a->bounds().min, b->bounds().min) << n;
      EXPECT_EQ(a->bounds().max, b->bounds().max) << n;
      EXPECT_LT(std::max(a->bounds().size().x, a->bounds().size().z), 170.0f) << n;
      whole += a->indices.size();
      plain += b->indices.size();
    }
    EXPECT_GT(cells, 5u);
    EXPECT_LT(plain, whole);
    allWhole += whole;
    allPlain += plain;

    // The horizon likewise, in larger cells, so that what lies behind the camera is culled.
    size_t pieces = 0;
    for (int n = 0;; ++n) {
      const engine::SceneObject* piece = setting->find("Horizon" + std::to_string(n));
      if (!piece) break;
      const engine::Mesh* m = piece->get<engine::MeshFilter>()->current();
      if (m->indices.empty()) continue;
      ++pieces;
      EXPECT_LT(std::max(m->bounds().size().x, m->bounds().size().z), 800.0f) << n;
    }
    // The road likewise, by the cells it crosses: together the pieces hold the whole road.
    size_t road = 0;
    for (int n = 0;; ++n) {
      const engine::SceneObject* piece = setting->find("RoadCell" + std::to_string(n));
      if (!piece) break;
      const engine::Mesh* m = piece->get<engine::MeshFilter>()->current();
      road += m->indices.size();
      if (!m->indices.empty()) {
        EXPECT_LT(std::max(m->bounds().size().x, m->bounds().size().z), 170.0f) << n;
      }
    }
    const roads::Path path = game::art::course::roadPath(levels()[i]);
    const size_t course = roads::roadMesh(path, game::art::course::roadStyle(levels()[i]),
                                          game::art::course::roadGaps(levels()[i], path))
                              ->indices.size();
    if (levels()[i].traffic.empty()) {
      EXPECT_EQ(road, course);
    } else {
      EXPECT_GT(road, course) << "and the trucks' roads";
    }

    // A skyline's towers are all windows, drawn with the level's other windowed walls.
    const bool skyline = levels()[i].setting.place.horizon == game::content::HorizonKind::Skyline;
    if (!skyline) {
      EXPECT_GT(pieces, 6u);
    }
  }
  EXPECT_LT(allPlain, allWhole / 2);
}

// The look is drawn only: what of the scenery is solid stands apart from it, under "Solids", so
// that how much of it is drawn never changes what the vehicle meets.
TEST(CourseScenery, HasNoBodiesOrColliders) {
  engine::Runtime rt;
  game::scenes::buildCourse(rt, levels()[1], 2);
  const engine::SceneObject* setting = rt.find("Level2/Setting");
  ASSERT_NE(setting, nullptr);
  std::vector<engine::Collider*> colliders;
  std::vector<engine::Rigidbody*> bodies;
  setting->getAllInChildren(colliders, true);
  setting->getAllInChildren(bodies, true);
  EXPECT_TRUE(colliders.empty());
  EXPECT_TRUE(bodies.empty());
  EXPECT_FALSE(drawnVertices(*setting).empty());
}

}  // namespace
}  // namespace gameplaytest
