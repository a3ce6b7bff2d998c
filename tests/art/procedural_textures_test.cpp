// The generated textures: each tiles without a seam and follows its seed.
#include "art/procedural_textures.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace textures = game::art::textures;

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
Steps steps(const engine::Bitmap& b, bool columns) {
  const int n = columns ? b.width : b.height, m = columns ? b.height : b.width;
  const auto at = [&](int i, int j) { return columns ? b.get(i, j) : b.get(j, i); };
  const auto diff = [&](int i0, int i1) {
    float sum = 0.0f;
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
    const auto a = c.make(3), again = c.make(3), other = c.make(4);
    const engine::Bitmap& image = a->image();
    ASSERT_EQ(image.width, 64);
    EXPECT_EQ(image.rgba, again->image().rgba);
    EXPECT_NE(image.rgba, other->image().rgba);
    // Across the seam the picture changes no more than between any two neighbours, give or
    // take the grain and the road's stripes that start there.
    for (bool columns : {true, false}) {
      if (columns && !c.tilesAcross) continue;
      const Steps s = steps(image, columns);
      EXPECT_LT(s.seam, s.inside * 3.0f + 0.08f) << (columns ? "columns" : "rows");
    }
  }
}

}  // namespace
