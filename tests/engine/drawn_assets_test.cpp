// Textures and meshes made when first drawn, the generated textures, and the sky a place
// sets while it is shown.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/environment.hpp"
#include "engine/mesh_builders.hpp"
#include "engine/procedural_textures.hpp"
#include "engine/runtime.hpp"

namespace {

using engine::Color;
namespace textures = engine::textures;

TEST(DrawnAssets, TexturesAndMeshesAreMadeOnceWhenFirstAskedFor) {
  int made = 0;
  // The callback only counts and paints one pixel; it must not run until image() is first called.
  engine::Texture texture(4, 2, [&](engine::Bitmap& b) {
    ++made;
    b.set(1, 0, Color(1.0f, 0.0f, 0.0f, 1.0f));
  });
  EXPECT_FALSE(texture.generated());
  EXPECT_EQ(made, 0);
  // Four bytes a pixel.
  EXPECT_EQ(texture.image().rgba.size(), 4u * 2u * 4u);
  EXPECT_EQ(texture.image().get(1, 0), Color(1.0f, 0.0f, 0.0f, 1.0f));
  // On a 4 by 2 image, 5 wraps to column 1 and 2 wraps to row 0.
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
  // Six faces of two triangles with three indices each make 36.
  EXPECT_EQ(filter.current()->indices.size(), 36u);
  const auto copy = filter.clone();
  // The clone holds the same mesh pointer, so cloning a built filter does not build again.
  EXPECT_EQ(static_cast<engine::MeshFilter&>(*copy).current(), filter.current());
  filter.mesh().vertices[0].x += 1.0f;  // an instance of its own leaves the built mesh alone
  EXPECT_NE(static_cast<engine::MeshFilter&>(*copy).current()->vertices[0],
            filter.current()->vertices[0]);
  // Neither the clone nor the separate instance called the builder a second time.
  EXPECT_EQ(built, 1);
}

// The maker takes the seed as its argument, so one case can build the same texture twice and a
// different one beside it.
struct TextureCase {
  std::string name;
  std::function<std::shared_ptr<engine::Texture>(uint32_t seed)> make;
  bool tilesAcross = true;  // the road's columns are its parts side by side, never repeated
};

// The mean colour difference between neighbouring columns (or rows), and across the seam.
struct Steps {
  float inside = 0.0f;
  float seam = 0.0f;
};
// Walks along columns or rows with the same code: n counts the lines compared, m the pixels in
// each, and the accessor swaps the coordinates for rows. For a width of 64, inside is the mean
// over 63 neighbouring pairs, and seam compares column 63 with column 0.
Steps steps(const engine::Bitmap& b, bool columns) {
  const int n = columns ? b.width : b.height, m = columns ? b.height : b.width;
  const auto at = [&](int i, int j) { return columns ? b.get(i, j) : b.get(j, i); };
  const auto diff = [&](int i0, int i1) {
    float sum = 0.0f;
    // The conversion to Vec3 drops alpha, so only red, green and blue count.
    for (int j = 0; j < m; ++j) sum += glm::length(engine::Vec3(at(i0, j) - at(i1, j)));
    return sum / static_cast<float>(m);
  };
  Steps s;
  for (int i = 0; i + 1 < n; ++i) s.inside += diff(i, i + 1) / static_cast<float>(n - 1);
  s.seam = diff(n - 1, 0);
  return s;
}

TEST(ProceduralTextures, TileSeamlesslyAndFollowTheirSeed) {
  using G = textures::Ground;
  std::vector<TextureCase> cases;
  for (G kind : {G::Grass, G::Sand, G::Snow, G::Rock, G::Gravel, G::Ash, G::Paving}) {
    // The kind is captured by value because the maker runs after this loop has ended.
    cases.push_back({"ground " + std::to_string(static_cast<int>(kind)), [kind](uint32_t seed) {
                       textures::GroundOptions o;
                       o.kind = kind;
                       o.size = 64;
                       o.seed = seed;
                       return textures::ground(o);
                     }});
  }
  cases.push_back(
      {"road", [](uint32_t seed) { return textures::road({.size = 64, .seed = seed}); }, false});
  cases.push_back(
      {"water", [](uint32_t seed) { return textures::water({.size = 64, .seed = seed}); }});
  cases.push_back(
      {"lava", [](uint32_t seed) { return textures::lava({.size = 64, .seed = seed}); }});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Two textures from seed 3 must match byte for byte, and seed 4 must differ.
    const auto a = c.make(3), again = c.make(3), other = c.make(4);
    const engine::Bitmap& image = a->image();
    ASSERT_EQ(image.width, 64);
    EXPECT_EQ(image.rgba, again->image().rgba);
    EXPECT_NE(image.rgba, other->image().rgba);
    // Across the seam the picture changes no more than between any two neighbours, give or
    // take the grain and the road's stripes that start there.
    for (bool columns : {true, false}) {
      // The road skips only the column check; its rows must still meet.
      if (columns && !c.tilesAcross) continue;
      const Steps s = steps(image, columns);
      // The limit grows with the texture's own roughness: an inside step of 0.02 allows a seam of
      // 0.14. The constant keeps a nearly flat texture from failing over a tiny difference.
      EXPECT_LT(s.seam, s.inside * 3.0f + 0.08f) << (columns ? "columns" : "rows");
    }
  }
}

TEST(Environment, APlaceSetsItsSkyWhileShownAndGivesTheOldOneBack) {
  engine::Runtime rt;
  // A copy, not a reference, so it still holds the old values after the place has changed the live
  // settings.
  const engine::RenderSettings before = rt.renderSettings();
  engine::SceneObject& place = rt.createObject("Place");
  // Hidden before the component is added, so its settings can be filled in before they are first
  // applied.
  place.setActive(false);
  auto& environment = place.add<engine::Environment>();
  environment.settings.skyTop = Color(0.1f, 0.0f, 0.2f, 1.0f);
  environment.settings.fogEnd = 321.0f;
  // Filling in the settings of a hidden place leaves the live ones alone.
  EXPECT_EQ(rt.renderSettings().fogEnd, before.fogEnd);
  place.setActive(true);
  EXPECT_EQ(rt.renderSettings().skyTop, Color(0.1f, 0.0f, 0.2f, 1.0f));
  EXPECT_EQ(rt.renderSettings().fogEnd, 321.0f);
  place.setActive(false);
  EXPECT_EQ(rt.renderSettings().skyTop, before.skyTop);
  EXPECT_EQ(rt.renderSettings().fogEnd, before.fogEnd);
}

}  // namespace
