// Textures and meshes made when first drawn, and the sky a place sets while it is shown.
#include <gtest/gtest.h>

#include "engine/environment.hpp"
#include "engine/mesh_builders.hpp"
#include "engine/runtime.hpp"

namespace {

using engine::Color;

TEST(DrawnAssets, TexturesAndMeshesAreMadeOnceWhenFirstAskedFor) {
  int made = 0;
  engine::Texture texture(4, 2, [&](engine::Bitmap& b) {
    ++made;
    b.set(1, 0, Color(1.0f, 0.0f, 0.0f, 1.0f));
  });
  EXPECT_FALSE(texture.generated());
  EXPECT_EQ(made, 0);
  // Asking for the image runs the painter, so the checks that nothing is made yet must stand above
  // this line; 4 by 2 pixels of 4 channels make 32 entries.
  EXPECT_EQ(texture.image().rgba.size(), 4u * 2u * 4u);
  EXPECT_EQ(texture.image().get(1, 0), Color(1.0f, 0.0f, 0.0f, 1.0f));
  // The texture is 4 wide and 2 high, so x 5 wraps to 1 and y 2 to 0, the painted pixel.
  EXPECT_EQ(texture.image().get(5, 2), texture.image().get(1, 0)) << "coordinates wrap round";
  EXPECT_TRUE(texture.generated());
  EXPECT_EQ(made, 1);

  engine::Runtime rt;
  auto& filter = rt.createObject("Shape").add<engine::MeshFilter>();
  int built = 0;
  filter.build = [&] {
    ++built;
    return engine::meshes::box(engine::Vec3(1.0f));
  };
  EXPECT_EQ(built, 0);
  ASSERT_NE(filter.current(), nullptr);
  // Six faces of two triangles with three corners each make 36 indices.
  EXPECT_EQ(filter.current()->indices.size(), 36u);
  const auto copy = filter.clone();
  // Equal pointers, not just equal contents: the clone shares the built mesh.
  EXPECT_EQ(static_cast<engine::MeshFilter&>(*copy).current(), filter.current());
  filter.mesh().vertices[0].x += 1.0f;  // an instance of its own leaves the built mesh alone
  EXPECT_NE(static_cast<engine::MeshFilter&>(*copy).current()->vertices[0],
            filter.current()->vertices[0]);
  EXPECT_EQ(built, 1);
}

TEST(Environment, APlaceSetsItsSkyWhileShownAndGivesTheOldOneBack) {
  engine::Runtime rt;
  // A copy, so it still holds the old sky once the runtime's settings have changed.
  const engine::RenderSettings before = rt.renderSettings();
  engine::SceneObject& place = rt.createObject("Place");
  // Hidden before the component is added, so that adding it does not yet put its sky in force.
  place.setActive(false);
  auto& environment = place.add<engine::Environment>();
  environment.settings.skyTop = Color(0.1f, 0.0f, 0.2f, 1.0f);
  environment.settings.fogEnd = 321.0f;
  EXPECT_EQ(rt.renderSettings().fogEnd, before.fogEnd);
  place.setActive(true);
  EXPECT_EQ(rt.renderSettings().skyTop, Color(0.1f, 0.0f, 0.2f, 1.0f));
  EXPECT_EQ(rt.renderSettings().fogEnd, 321.0f);
  place.setActive(false);
  EXPECT_EQ(rt.renderSettings().skyTop, before.skyTop);
  EXPECT_EQ(rt.renderSettings().fogEnd, before.fogEnd);
}

}  // namespace
