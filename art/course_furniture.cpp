/*
 * Builds track objects as meshes from boxes, thin panels and flat quads, in metres in each
 * object's own frame. Each builder creates its own Mesh, fills it through a MeshWriter bound to
 * that mesh and hands it back through done(); nothing is kept between calls, so they may come in
 * any order. The decks of rampLook and bridgeLook are the parts written vertex by vertex, because
 * they carry road texture coordinates as well as a colour. Details such as chequers and stripes
 * lie slightly in front of the face behind them, so that the two do not flicker at the same depth.
 */
#include "art/course_furniture.hpp"

#include <algorithm>
#include <cmath>

#include "art/mesh_parts.hpp"

namespace game::art::props {

namespace {

using engine::Color;
using engine::kUp;
using engine::Mesh;
using engine::Vec3;
using engine::meshes::MeshWriter;
using namespace parts;

}  // namespace

std::shared_ptr<Mesh> gate(float width, float height, const Color& color) {
  auto mesh = std::make_shared<Mesh>();
  MeshWriter w(*mesh);
  const float post = 0.5f;
  // The posts stand outside the opening, so their inner faces lie exactly at half the width. With
  // width 10 each post is centred at 5.25 and spans 5 to 5.5.
  const float x = width * 0.5f + post * 0.5f;
  const float banner = 1.3f;
  const float top = height + banner;
  for (float side : {-1.0f, 1.0f}) {
    for (int band = 0; band < 4; ++band) {
      const float y0 = top * static_cast<float>(band) / 4.0f,
                  y1 = top * static_cast<float>(band + 1) / 4.0f;
      box(w, {side * x, (y0 + y1) * 0.5f, 0.0f}, {post, y1 - y0, post},
          band % 2 == 0 ? color : kWhiteish);
    }
    box(w, {side * x, top + 0.1f, 0.0f}, {post * 1.3f, 0.2f, post * 1.3f}, kWhiteish);
  }
  box(w, {0.0f, height + banner * 0.5f, 0.0f}, {width, banner, 0.25f}, color);
  for (float facing : {-1.0f, 1.0f}) {
    // The banner is 0.25 thick, so its faces lie at 0.125 either side; 0.13 puts the trim 5 mm in
    // front.
    const float z = facing * 0.13f;
    panel(w, -width * 0.5f, height + banner - 0.22f, width * 0.5f, height + banner - 0.1f, z,
          facing, kWhiteish);
    panel(w, -width * 0.5f, height + 0.1f, width * 0.5f, height + 0.22f, z, facing, kWhiteish);
    // Chevrons pointing the way through.
    for (int k = -2; k <= 2; ++k) {
      // Five chevrons, 16% of the width apart: with width 10 their centres run from -3.2 to 3.2.
      // They reach 0.3 above and below the banner's middle, which keeps them clear of the stripes
      // along its edges.
      const float cx = static_cast<float>(k) * width * 0.16f;
      const float cy = height + banner * 0.5f;
      // The upper arm; the lower one below shares its edge from cx to cx + 0.25, so the two join
      // without a gap. Both facings use the same x values, so the tips lie towards +X on either
      // side.
      w.flatQuad({cx - 0.35f, cy + 0.3f, z}, {cx - 0.1f, cy + 0.3f, z}, {cx + 0.25f, cy, z},
                 {cx, cy, z}, kWhiteish, {0, 0, facing});
      w.flatQuad({cx, cy, z}, {cx + 0.25f, cy, z}, {cx - 0.1f, cy - 0.3f, z},
                 {cx - 0.35f, cy - 0.3f, z}, kWhiteish, {0, 0, facing});
    }
  }
  return done(mesh);
}

std::shared_ptr<Mesh> finishArch(float width, float height) {
  auto mesh = std::make_shared<Mesh>();
  MeshWriter w(*mesh);
  const float post = 0.6f;
  const float x = width * 0.5f + post * 0.5f;
  const float banner = 1.6f;
  for (float side : {-1.0f, 1.0f}) {
    box(w, {side * x, (height + banner) * 0.5f, 0.0f}, {post, height + banner, post}, kWhiteish);
  }
  box(w, {0.0f, height + banner * 0.5f, 0.0f}, {width, banner, 0.3f}, kBlack);
  // Whole squares close to 0.8 wide, stretched to fill the width: width 10 gives 12 columns of
  // about 0.83. The minimum of 4 keeps a narrow arch chequered and the division below away from
  // zero.
  const int columns = std::max(4, static_cast<int>(width / 0.8f));
  const float cell = width / static_cast<float>(columns);
  for (float facing : {-1.0f, 1.0f}) {
    for (int row = 0; row < 2; ++row) {
      for (int col = 0; col < columns; ++col) {
        // Just the white squares are written; the black ones are the banner showing through
        // between them.
        if ((row + col) % 2 != 0) continue;
        const float x0 = -width * 0.5f + cell * static_cast<float>(col);
        // Two rows of 0.7 fill the 1.6 banner but for a black border of 0.1 above and below.
        const float y0 = height + 0.1f + (banner - 0.2f) * 0.5f * static_cast<float>(row);
        panel(w, x0, y0, x0 + cell, y0 + (banner - 0.2f) * 0.5f, facing * 0.155f, facing,
              kWhiteish);
      }
    }
  }
  return done(mesh);
}

std::shared_ptr<Mesh> flagPole(float height) {
  auto mesh = std::make_shared<Mesh>();
  MeshWriter w(*mesh);
  box(w, {0.0f, height * 0.5f, 0.0f}, {0.2f, height, 0.2f}, kWhiteish);
  box(w, {0.0f, height + 0.15f, 0.0f}, {0.35f, 0.3f, 0.35f}, kYellow);
  constexpr int kColumns = 4, kRows = 3;
  const float cell = 0.6f;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const Color& color = (r + c) % 2 == 0 ? kBlack : kWhiteish;
      // The flag starts at 0.1, the face of the 0.2 wide pole, and its rows are counted down from
      // the pole's top: with height 6 their lower edges lie at 5.4, 4.8 and 4.2.
      const float x0 = 0.1f + cell * static_cast<float>(c);
      const float y0 = height - cell * static_cast<float>(r + 1);
      for (float facing : {-1.0f, 1.0f})
        panel(w, x0, y0, x0 + cell, y0 + cell, facing * 0.01f, facing, color);
    }
  }
  return done(mesh);
}

std::shared_ptr<Mesh> rampLook(float width, float length, float height, const Color& side) {
  using C = textures::RoadColumns;
  auto mesh = std::make_shared<Mesh>();
  MeshWriter w(*mesh, true);
  const float hw = width * 0.5f;
  // At right angles to the slope's direction (0, height, length) and pointing up. With length 4
  // and height 3 it is (0, 0.8, -0.6), and the slope below is 5 long.
  const Vec3 slopeNormal = glm::normalize(Vec3(0.0f, length, -height));
  const float slope = std::sqrt(length * length + height * height);
  const Color white(1.0f);
  const uint32_t a = w.vertex({-hw, 0, 0}, slopeNormal, white, {C::kRoadStart, 0});
  const uint32_t b = w.vertex({hw, 0, 0}, slopeNormal, white, {C::kRoadEnd, 0});
  // The texture runs by distance along the slope, not along the ground, so a steep ramp does not
  // stretch it.
  const uint32_t c =
      w.vertex({hw, height, length}, slopeNormal, white, {C::kRoadEnd, slope / C::kRepeatMetres});
  const uint32_t d = w.vertex({-hw, height, length}, slopeNormal, white,
                              {C::kRoadStart, slope / C::kRepeatMetres});
  w.quad(a, b, c, d, slopeNormal);
  // Parapets a little higher than the deck along both sides.
  const float wall = 0.25f, rise = 0.3f;
  const Color top = darker(side, 1.2f);
  for (float s : {-1.0f, 1.0f}) {
    const float in = s * hw, out = s * (hw + wall);
    // The p points are the wall's outer side and the q points its inner side at the deck's edge.
    // In both, 0 and 1 are the bottom at the low and high ends, 2 and 3 the top at the high and
    // low ends. The wall's high end gets no quad here, as the hazard stripes cover it.
    const Vec3 p0(out, 0, 0), p1(out, 0, length), p2(out, height + rise, length), p3(out, rise, 0);
    const Vec3 q0(in, 0, 0), q1(in, 0, length), q2(in, height + rise, length), q3(in, rise, 0);
    w.flatQuad(p0, p1, p2, p3, side, {s, 0, 0});
    w.flatQuad(q0, q1, q2, q3, side, {-s, 0, 0});
    w.flatQuad(p3, p2, q2, q3, top, {0, 1, 0});
    w.flatQuad(p0, p3, q3, q0, top, {0, 0, -1});
  }
  // Hazard stripes across the drop at the high end.
  const int stripes = std::max(4, static_cast<int>(width / 0.8f));
  for (int i = 0; i < stripes; ++i) {
    // The stripes span the deck and both walls: width 10 gives 12 stripes over 10.5, each 0.875
    // wide.
    const float x0 =
        -hw - wall + (width + 2.0f * wall) * static_cast<float>(i) / static_cast<float>(stripes);
    const float x1 =
        -hw - wall +
        (width + 2.0f * wall) * static_cast<float>(i + 1) / static_cast<float>(stripes);
    const Color& color = i % 2 == 0 ? kYellow : kBlack;
    // The outermost stripes reach the parapets' top instead of the deck's, which closes the walls
    // at the high end.
    const float hi = i == 0 || i + 1 == stripes ? height + rise : height;
    w.flatQuad({x0, 0, length}, {x1, 0, length}, {x1, hi, length}, {x0, hi, length}, color,
               {0, 0, 1});
  }
  w.flatQuad({-hw, 0, 0}, {hw, 0, 0}, {hw, 0, length}, {-hw, 0, length}, darker(side, 0.5f),
             {0, -1, 0});
  return done(mesh);
}

std::shared_ptr<Mesh> bridgeLook(const Vec3& size, float pierDepth, const Color& steel) {
  using C = textures::RoadColumns;
  auto mesh = std::make_shared<Mesh>();
  MeshWriter w(*mesh, true);
  // The deck is centred on the origin in height too, so its top face lies at y = h.y and its
  // underside at -h.y; the railings are measured up from the one and the piers down from the
  // other.
  const Vec3 h = size * 0.5f;
  const Color white(1.0f);
  const float v = size.z / C::kRepeatMetres;
  const uint32_t a = w.vertex({-h.x, h.y, -h.z}, kUp, white, {C::kRoadStart, 0});
  const uint32_t b = w.vertex({h.x, h.y, -h.z}, kUp, white, {C::kRoadEnd, 0});
  const uint32_t c = w.vertex({h.x, h.y, h.z}, kUp, white, {C::kRoadEnd, v});
  const uint32_t d = w.vertex({-h.x, h.y, h.z}, kUp, white, {C::kRoadStart, v});
  w.quad(a, b, c, d, kUp);
  // The deck's sides and underside, under its top face.
  box(w, {0.0f, -0.01f, 0.0f}, {size.x, size.y - 0.02f, size.z}, steel);
  const Color rail = darker(steel, 1.3f);
  for (float s : {-1.0f, 1.0f}) {
    const float x = s * (h.x - 0.12f);
    box(w, {x, h.y + 0.95f, 0.0f}, {0.12f, 0.12f, size.z}, rail);
    box(w, {x, h.y + 0.5f, 0.0f}, {0.06f, 0.08f, size.z}, rail);
    // Posts stand at both ends and evenly between: 10 m gives 5 posts 2.5 apart, 11 m also 5, now
    // 2.75 apart. There must be at least 2, since the spacing divides by posts - 1.
    const int posts = std::max(2, static_cast<int>(size.z / 2.5f) + 1);
    for (int i = 0; i < posts; ++i) {
      const float z = -h.z + size.z * static_cast<float>(i) / static_cast<float>(posts - 1);
      box(w, {x, h.y + 0.5f, z}, {0.1f, 1.0f, 0.1f}, rail);
    }
    for (float z : {-h.z * 0.55f, h.z * 0.55f}) {
      box(w, {s * h.x * 0.6f, -h.y - pierDepth * 0.5f, z}, {0.8f, pierDepth, 0.8f},
          darker(steel, 0.8f));
    }
  }
  return done(mesh);
}

std::shared_ptr<Mesh> hazardBox(const Vec3& size) {
  auto mesh = std::make_shared<Mesh>();
  MeshWriter w(*mesh);
  // On a tie x goes before y and y before z, so a cube is banded along x.
  const int axis = size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);
  const float length = size[axis];
  const int bands = std::max(1, static_cast<int>(length / 0.8f));
  for (int i = 0; i < bands; ++i) {
    Vec3 centre(0.0f), part = size;
    part[axis] = length / static_cast<float>(bands);
    // The bands are stretched to fill the length exactly: 3 m gives 3 bands of 1 m centred at -1,
    // 0 and 1. Anything shorter than 0.8 m is a single yellow band.
    centre[axis] = -length * 0.5f + part[axis] * (static_cast<float>(i) + 0.5f);
    box(w, centre, part, i % 2 == 0 ? kYellow : kBlack);
  }
  return done(mesh);
}

}  // namespace game::art::props
