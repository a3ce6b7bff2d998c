#include "engine/render/scene_renderer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <utility>

#include "engine/particles.hpp"
#include "engine/ui/gl_program.hpp"

namespace engine {

namespace {

constexpr int kFloatsPerVertex = 12;    // position, normal, colour, texture coordinates
constexpr int kFloatsPerParticle = 10;  // position, size, colour, turn, piece or not
constexpr uint64_t kEvictAfterFrames = 300;
// How far along the sun the shadow map reaches either side of the ground ahead of the camera.
constexpr float kShadowDepth = 60.0f;
// The light's own numbers, shared by the mesh shader and lightVertex: sky light on a face
// turned down and on one turned up, and the most of a face's light the sun's shadow takes.
constexpr float kSkyLightBelow = 0.75f, kSkyLightAbove = 1.15f;
constexpr float kShadowDarkness = 0.72f;

// One source, built in variants (see MeshVariant): a software rasteriser runs both sides of
// a branch, so a draw that needs no texture or no shadow only saves their lookups, and the
// values passed to each pixel for them, when the code is left out; one whose light was worked
// out beforehand (PRELIT) skips the light.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
#ifdef PRELIT
// Worked out beforehand (see bakedLight): the lit colour, and the sun's share of it.
layout(location = 4) in vec4 aLit;
#endif
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uColor;
uniform bool uUnlit;
uniform float uShine;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec2 uFog;
uniform vec3 uEye;
out vec4 vColor;  // fully lit, and the alpha
out float vFog;   // the fog's share, as a line in depth
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifdef SHADOWED
uniform mat4 uShadowMatrix;
// Where in the shadow map, and the share of the colour the sun gives, taken away in its shadow.
out vec4 vShadow;
#endif
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
#ifdef TEXTURED
  vUv = aUv;
#endif
  vec4 base = min(aColor, 1.0) * uColor;
#ifdef PRELIT
  vec3 full = aLit.rgb;
#else
  vec3 glow = max(aColor.rgb - 1.0, 0.0);
  vec3 lit = base.rgb;
  vec3 sun = vec3(0.0);
  if (!uUnlit) {
    vec3 n = uNormalMatrix * aNormal;
    float len = length(n);
    n = len > 1e-5 ? n / len : vec3(0.0, 1.0, 0.0);
    vec3 toSun = -uSunDir;
    float diffuse = max(dot(n, toSun), 0.0);
    // Sky light from above, a little bounce from below.
    lit = base.rgb * uAmbient * mix(SKY_LIGHT_BELOW, SKY_LIGHT_ABOVE, n.y * 0.5 + 0.5);
    sun = base.rgb * uSunColor * diffuse;
    if (uShine > 0.0 && diffuse > 0.0) {
      vec3 view = normalize(uEye - world.xyz);
      sun += uSunColor * uShine * pow(max(dot(n, normalize(toSun + view)), 0.0), 40.0);
    }
  }
  vec3 full = lit + sun + glow;
#endif
  vColor = vec4(full, base.a);
  gl_Position = uViewProj * world;
  // Fog by depth in the view, which is linear over a triangle however large: a level's
  // ground and roads are a few long triangles.
  vFog = (gl_Position.w - uFog.x) / max(uFog.y - uFog.x, 1e-3);
#ifdef SHADOWED
  // Shade and light share a hue closely enough that scaling the whole colour stands in for
  // taking the sun's part away.
#ifdef PRELIT
  float sunShare = aLit.a;
#else
  float sunShare =
      SHADOW_DARKNESS * clamp(dot(sun, vec3(1.0)) / max(dot(full, vec3(1.0)), 1e-4), 0.0, 1.0);
#endif
  vShadow = vec4((uShadowMatrix * world).xyz, sunShare);
#endif
}
)";

// Outside the shadow map's square the lookup finds the border, lit; near the square's edge
// the shadow fades out. Light is linear in the colour, so a texture multiplies the lit colour
// as it would the base.
const char* const kMeshFragment = R"(
in vec4 vColor;
in float vFog;
uniform vec3 uFogColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#ifdef SHADOWED
in vec4 vShadow;
uniform sampler2DShadow uShadowMap;
#endif
out vec4 fragColor;
void main() {
  vec4 color = vColor;
#ifdef SHADOWED
  vec2 edge = abs(vShadow.xy - 0.5);
  float fade = clamp((0.5 - max(edge.x, edge.y)) * 12.0, 0.0, 1.0);
  float shade = 1.0 - texture(uShadowMap, vShadow.xyz);
  color.rgb *= 1.0 - vShadow.w * shade * fade;
#endif
#ifdef TEXTURED
  color *= texture(uTexture, vUv);
#endif
  fragColor = vec4(mix(color.rgb, uFogColor, clamp(vFog, 0.0, 1.0)), color.a);
}
)";

// The sky as a grid over the screen on the far plane, its colour worked out at the grid's
// corners: the gradient and the sun's glow are smooth enough to blend across a cell. Below
// the horizon it fades into the fog's colour, reached about 7 degrees down (SKY_FADE_BELOW);
// skyColorAt works the same out for drawSky.
constexpr int kSkyColumns = 12, kSkyRows = 8;
constexpr float kSkyFadeBelow = 8.0f, kSunGlow = 0.18f;

const char* const kSkyVertex = R"(
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform ivec2 uCells;
out vec3 vColor;
const ivec2 kCorner[6] = ivec2[](ivec2(0, 0), ivec2(1, 0), ivec2(1, 1),
                                 ivec2(0, 0), ivec2(1, 1), ivec2(0, 1));
void main() {
  int cell = gl_VertexID / 6;
  ivec2 at = ivec2(cell % uCells.x, cell / uCells.x) + kCorner[gl_VertexID % 6];
  vec2 p = vec2(at) / vec2(uCells) * 2.0 - 1.0;
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uEye);
  float up = dir.y;
  vec3 color = up >= 0.0 ? mix(uHorizon, uTop, up * (2.0 - up))
                         : mix(uHorizon, uFogColor, clamp(-up * SKY_FADE_BELOW, 0.0, 1.0));
  float sun = max(dot(dir, -uSunDir), 0.0);
  float sun4 = sun * sun;
  sun4 *= sun4;
  vColor = color + uSunColor * sun4 * sun4 * sun4 * SUN_GLOW;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor, 1.0);
}
)";

// The sun's disc: a small square on the far plane round where the sun is, soft at its rim.
const char* const kSunVertex = R"(#version 330 core
uniform vec2 uCentre;
uniform vec2 uHalf;
out vec2 vAt;
const vec2 kCorner[6] = vec2[](vec2(-1, -1), vec2(1, -1), vec2(1, 1),
                               vec2(-1, -1), vec2(1, 1), vec2(-1, 1));
void main() {
  vAt = kCorner[gl_VertexID];
  gl_Position = vec4(uCentre + vAt * uHalf, 1.0, 1.0);
}
)";

const char* const kSunFragment = R"(#version 330 core
in vec2 vAt;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
  float r = dot(vAt, vAt);
  if (r > 1.0) discard;
  fragColor = vec4(uSunColor * 1.5, smoothstep(1.0, 0.55, r));
}
)";

const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() {
  gl_Position = uLightViewProj * (uModel * vec4(aPos, 1.0));
}
)";

const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// Pieces (particles that turn over) are hard-edged chips, turned by their angle; the rest
// (sparks, dust, spray, confetti) soft round dots.
const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 aPosSize;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aTurnPiece;
uniform mat4 uViewProj;
uniform float uPixelsPerMetre;
out vec4 vColor;
out vec3 vTurn;  // cosine and sine of the turn, and whether a piece
void main() {
  gl_Position = uViewProj * vec4(aPosSize.xyz, 1.0);
  gl_PointSize = clamp(aPosSize.w * uPixelsPerMetre / max(gl_Position.w, 0.1), 1.0, 64.0);
  vColor = aColor;
  vTurn = vec3(cos(aTurnPiece.x), sin(aTurnPiece.x), aTurnPiece.y);
}
)";

const char* const kParticleFragment = R"(#version 330 core
in vec4 vColor;
in vec3 vTurn;
out vec4 fragColor;
void main() {
  vec2 d = gl_PointCoord * 2.0 - 1.0;
  if (vTurn.z > 0.5) {
    vec2 r = vec2(vTurn.x * d.x - vTurn.y * d.y, vTurn.y * d.x + vTurn.x * d.y);
    if (abs(r.x) > 0.85 || abs(r.y) > 0.5) discard;
    fragColor = vColor;
    return;
  }
  float r = dot(d, d);
  if (r > 1.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * (1.0 - r * r));
}
)";

const char* const kFullScreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Edges by contrast against the four diagonal neighbours; most pixels (flat ground, sky) stop
// after those five reads. An edge is blended along its direction from up to four more reads.
const char* const kSmoothFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  ivec2 at = ivec2(gl_FragCoord.xy);
  vec3 m = texelFetch(uScene, at, 0).rgb;
  float lm = luma(m);
  float nw = luma(texelFetch(uScene, at + ivec2(-1, 1), 0).rgb);
  float ne = luma(texelFetch(uScene, at + ivec2(1, 1), 0).rgb);
  float sw = luma(texelFetch(uScene, at + ivec2(-1, -1), 0).rgb);
  float se = luma(texelFetch(uScene, at + ivec2(1, -1), 0).rgb);
  float lo = min(lm, min(min(nw, ne), min(sw, se)));
  float hi = max(lm, max(max(nw, ne), max(sw, se)));
  if (hi - lo < max(0.06, hi * 0.125)) {
    fragColor = vec4(m, 1.0);
    return;
  }
  vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 a = 0.5 * (texture(uScene, vUv + dir * (1.0 / 3.0 - 0.5)).rgb +
                  texture(uScene, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
  vec3 b = a * 0.5 + 0.25 * (texture(uScene, vUv - dir * 0.5).rgb +
                             texture(uScene, vUv + dir * 0.5).rgb);
  float lb = luma(b);
  fragColor = vec4(lb < lo || lb > hi ? a : b, 1.0);
}
)";

// A shader's #define of a number, written the same whatever the locale.
std::string defineFloat(const char* name, float value) {
  char digits[32];
  const auto [end, error] = std::to_chars(digits, digits + sizeof(digits), value);
  std::string number(digits, error == std::errc() ? end : digits);
  if (number.find_first_of(".e") == std::string::npos) number += ".0";
  return std::string("#define ") + name + " " + number + "\n";
}

GLint at(GLuint program, const char* name) {
  return glGetUniformLocation(program, name);
}

void setVec3(GLint location, const Vec3& v) {
  glUniform3fv(location, 1, glm::value_ptr(v));
}

// The six planes of the view volume, pointing inward, from a combined view-projection.
std::array<Vec4, 6> frustumPlanes(const Mat4& m) {
  const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  std::array<Vec4, 6> planes{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (Vec4& p : planes) p /= glm::length(Vec3(p));
  return planes;
}

bool sphereVisible(const std::array<Vec4, 6>& planes, const Vec3& c, float radius) {
  for (const Vec4& p : planes) {
    if (glm::dot(Vec3(p), c) + p.w < -radius) return false;
  }
  return true;
}

// The sky's colour at point `p` of the screen (-1 to 1 across), worked out as kSkyVertex does.
Vec3 skyColorAt(Vec2 p, const Mat4& invViewProj, const Vec3& eye, const Vec3& sunDir,
                const RenderSettings& rs) {
  const Vec4 far = invViewProj * Vec4(p, 1.0f, 1.0f);
  const Vec3 dir = glm::normalize(Vec3(far) / far.w - eye);
  const float up = dir.y;
  Vec3 color = up >= 0.0f ? glm::mix(Vec3(rs.skyHorizon), Vec3(rs.skyTop), up * (2.0f - up))
                          : glm::mix(Vec3(rs.skyHorizon), Vec3(rs.fogColor),
                                     std::clamp(-up * kSkyFadeBelow, 0.0f, 1.0f));
  float sun = std::max(glm::dot(dir, -sunDir), 0.0f);
  sun *= sun;
  sun *= sun;
  return color + Vec3(rs.sunColor) * (sun * sun * sun * kSunGlow);
}

// The rows of the sky's grid to draw, as the first and how many: those with a corner whose
// colour is not the fog's. Below the horizon the sky fades into the fog's colour, which the
// frame is cleared to, and a software renderer pays for every pixel a draw covers, those the
// ground hides as well.
std::pair<int, int> skyRowsToDraw(const Mat4& invViewProj, const Vec3& eye, const Vec3& sunDir,
                                  const RenderSettings& rs) {
  constexpr float kSameColour = 0.25f / 255.0f;
  std::array<bool, kSkyRows + 1> edgeShowsSky{};
  for (int edge = 0; edge <= kSkyRows; ++edge) {
    for (int column = 0; column <= kSkyColumns && !edgeShowsSky[size_t(edge)]; ++column) {
      const Vec2 p = Vec2(float(column) / kSkyColumns, float(edge) / kSkyRows) * 2.0f - 1.0f;
      const Vec3 away = glm::abs(skyColorAt(p, invViewProj, eye, sunDir, rs) - Vec3(rs.fogColor));
      edgeShowsSky[size_t(edge)] = std::max({away.r, away.g, away.b}) > kSameColour;
    }
  }
  int lowest = kSkyRows, highest = -1;
  for (int row = 0; row < kSkyRows; ++row) {
    if (edgeShowsSky[size_t(row)] || edgeShowsSky[size_t(row + 1)]) {
      lowest = std::min(lowest, row);
      highest = row;
    }
  }
  return {lowest, std::max(0, highest - lowest + 1)};
}

// The game's frame is left-handed, so front faces wind clockwise on screen; a mirrored object
// turns that round.
void frontFaceFor(const Mat4& model) {
  glFrontFace(glm::determinant(glm::mat3(model)) < 0.0f ? GL_CCW : GL_CW);
}

// How far from `eye` the nearest point is of the box in the world that holds bounds of
// `half` size either side of `centre` (already placed), placed by `model`.
float nearestDistance(const Mat4& model, const Vec3& centre, const Vec3& half, const Vec3& eye) {
  Vec3 extent(0.0f);
  for (int axis = 0; axis < 3; ++axis) extent += glm::abs(Vec3(model[axis])) * half[axis];
  return glm::length(glm::max(glm::abs(eye - centre) - extent, Vec3(0.0f)));
}

// Attribute `index` of the bound vertex array: `count` floats, `offset` floats into each
// vertex of `stride` floats in the bound array buffer.
void floatAttribute(GLuint index, int count, int stride, int offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, GLsizei(size_t(stride) * sizeof(float)),
                        reinterpret_cast<void*>(size_t(offset) * sizeof(float)));
}

// Points the bound vertex array at a mesh's buffers: position, normal, colour and texture
// coordinates.
void bindMeshBuffers(uint32_t vbo, uint32_t ebo) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
  floatAttribute(0, 3, kFloatsPerVertex, 0);
  floatAttribute(1, 3, kFloatsPerVertex, 3);
  floatAttribute(2, 4, kFloatsPerVertex, 6);
  floatAttribute(3, 2, kFloatsPerVertex, 10);
}

// The mesh shader's light for one vertex (see kMeshVertex, which this follows step for step):
// the lit colour, and the share of it the sun gives that its shadow takes away.
Vec4 lightVertex(const Vec3& normal, const Vec4& vertexColor, const Color& color,
                 const glm::mat3& normalMatrix, const Vec3& sunDir, const Vec3& sunColor,
                 const Vec3& ambient) {
  const Vec3 glow = glm::max(Vec3(vertexColor) - 1.0f, Vec3(0.0f));
  const Vec3 base = Vec3(glm::min(vertexColor, Vec4(1.0f)) * color);
  Vec3 n = normalMatrix * normal;
  const float len = glm::length(n);
  n = len > 1e-5f ? n / len : Vec3(0.0f, 1.0f, 0.0f);
  const float diffuse = std::max(glm::dot(n, -sunDir), 0.0f);
  const Vec3 lit = base * ambient * glm::mix(kSkyLightBelow, kSkyLightAbove, n.y * 0.5f + 0.5f);
  const Vec3 sun = base * sunColor * diffuse;
  const Vec3 full = lit + sun + glow;
  const float sunSum = sun.x + sun.y + sun.z, fullSum = full.x + full.y + full.z;
  return Vec4(full, kShadowDarkness * std::clamp(sunSum / std::max(fullSum, 1e-4f), 0.0f, 1.0f));
}

}  // namespace

Mat4 viewMatrix(const Vec3& eye, const Quat& rotation) {
  return glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(Mat4(1.0f), -eye);
}

Mat4 projectionMatrix(float fovDegrees, float aspect, float nearClip, float farClip) {
  return glm::perspectiveLH_NO(glm::radians(std::clamp(fovDegrees, 1.0f, 179.0f)),
                               std::max(aspect, 1e-3f), std::max(nearClip, 1e-4f),
                               std::max(farClip, nearClip + 1e-3f));
}

SceneRenderer::SceneRenderer(Antialiasing antialiasing) {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string renderer = name ? name : "";
  software_ = renderer.find("llvmpipe") != std::string::npos ||
              renderer.find("softpipe") != std::string::npos ||
              renderer.find("SWR") != std::string::npos;
  if (antialiasing == Antialiasing::Auto) {
    antialiasing = software_ ? Antialiasing::Off : Antialiasing::Multisample;
  }
  antialiasing_ = antialiasing;
  // A software renderer starts shading what it has been given only when the frame ends or it
  // is told to; told every few thousand triangles, its threads shade those while the main
  // thread sets up the next.
  flushEvery_ = software_ ? kSoftwareFlushTriangles : 0;
  for (int v = 0; v < kMeshVariants; ++v) {
    std::string defines = "#version 330 core\n";
    defines += defineFloat("SKY_LIGHT_BELOW", kSkyLightBelow);
    defines += defineFloat("SKY_LIGHT_ABOVE", kSkyLightAbove);
    defines += defineFloat("SHADOW_DARKNESS", kShadowDarkness);
    if (v & kTextured) defines += "#define TEXTURED\n";
    if (v & kShadowed) defines += "#define SHADOWED\n";
    if (v & kPrelit) defines += "#define PRELIT\n";
    MeshProgram& p = mesh_[size_t(v)];
    p.id = linkProgram((defines + kMeshVertex).c_str(), (defines + kMeshFragment).c_str());
    const GLuint m = p.id;
    p.model = at(m, "uModel");
    p.viewProj = at(m, "uViewProj");
    p.normalMatrix = at(m, "uNormalMatrix");
    p.shadowMatrix = at(m, "uShadowMatrix");
    p.color = at(m, "uColor");
    p.unlit = at(m, "uUnlit");
    p.shine = at(m, "uShine");
    p.sunDir = at(m, "uSunDir");
    p.sunColor = at(m, "uSunColor");
    p.ambient = at(m, "uAmbient");
    p.fogColor = at(m, "uFogColor");
    p.fog = at(m, "uFog");
    p.eye = at(m, "uEye");
    p.shadowMap = at(m, "uShadowMap");
    p.texture = at(m, "uTexture");
  }

  const std::string skyVertex = "#version 330 core\n" +
                                defineFloat("SKY_FADE_BELOW", kSkyFadeBelow) +
                                defineFloat("SUN_GLOW", kSunGlow) + kSkyVertex;
  sky_.id = linkProgram(skyVertex.c_str(), kSkyFragment);
  sky_.invViewProj = at(sky_.id, "uInvViewProj");
  sky_.eye = at(sky_.id, "uEye");
  sky_.top = at(sky_.id, "uTop");
  sky_.horizon = at(sky_.id, "uHorizon");
  sky_.fogColor = at(sky_.id, "uFogColor");
  sky_.sunDir = at(sky_.id, "uSunDir");
  sky_.sunColor = at(sky_.id, "uSunColor");
  glUseProgram(sky_.id);
  glUniform2i(at(sky_.id, "uCells"), kSkyColumns, kSkyRows);
  sun_.id = linkProgram(kSunVertex, kSunFragment);
  sun_.centre = at(sun_.id, "uCentre");
  sun_.half = at(sun_.id, "uHalf");
  sun_.color = at(sun_.id, "uSunColor");
  glUseProgram(0);

  shadow_.id = linkProgram(kShadowVertex, kShadowFragment);
  shadow_.model = at(shadow_.id, "uModel");
  shadow_.lightViewProj = at(shadow_.id, "uLightViewProj");

  particle_.id = linkProgram(kParticleVertex, kParticleFragment);
  particle_.viewProj = at(particle_.id, "uViewProj");
  particle_.pixelsPerMetre = at(particle_.id, "uPixelsPerMetre");

  smooth_.id = linkProgram(kFullScreenVertex, kSmoothFragment);
  smooth_.texel = at(smooth_.id, "uTexel");
  glUseProgram(smooth_.id);
  glUniform1i(at(smooth_.id, "uScene"), 0);
  glUseProgram(0);

  glGenVertexArrays(1, &emptyVao_);

  // Depth compared in the lookup, so a linear filter blends four comparisons at the price of
  // one call on a GPU; a software renderer pays for four, and makes do with one, its edges a
  // texel (5 cm) sharp. Outside the map everything is lit.
  const GLint shadowFilter = software_ ? GL_NEAREST : GL_LINEAR;
  glGenTextures(1, &shadowMap_);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowMapSize, kShadowMapSize, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, shadowFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, shadowFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    glDeleteFramebuffers(1, &shadowFbo_);
    shadowFbo_ = 0;
  }

  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  floatAttribute(0, 4, kFloatsPerParticle, 0);
  floatAttribute(1, 4, kFloatsPerParticle, 4);
  floatAttribute(2, 2, kFloatsPerParticle, 8);
  glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
  releaseTarget();
  for (auto& [renderer, b] : baked_) release(b);
  for (auto& [mesh, gpu] : meshes_) release(gpu);
  for (auto& [texture, gpu] : textures_) release(gpu);
  glDeleteBuffers(1, &particleVbo_);
  glDeleteVertexArrays(1, &particleVao_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowMap_);
  glDeleteVertexArrays(1, &emptyVao_);
  for (const MeshProgram& p : mesh_) glDeleteProgram(p.id);
  for (GLuint p : {sky_.id, sun_.id, shadow_.id, particle_.id, smooth_.id}) glDeleteProgram(p);
}

void SceneRenderer::releaseTarget() {
  if (target_.fbo) glDeleteFramebuffers(1, &target_.fbo);
  if (antialiasing_ == Antialiasing::Smoothing) {
    if (target_.color) glDeleteTextures(1, &target_.color);
  } else if (target_.color) {
    glDeleteRenderbuffers(1, &target_.color);
  }
  if (target_.depth) glDeleteRenderbuffers(1, &target_.depth);
  target_ = {};
}

// Binds the framebuffer the scene is drawn into, made (again) for this size when needed.
bool SceneRenderer::prepareTarget(int width, int height) {
  if (antialiasing_ == Antialiasing::Off || antialiasing_ == Antialiasing::Auto) return false;
  if (target_.fbo && target_.width == width && target_.height == height) {
    glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    return true;
  }
  releaseTarget();
  target_.width = width;
  target_.height = height;
  glGenFramebuffers(1, &target_.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
  glGenRenderbuffers(1, &target_.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, target_.depth);
  if (antialiasing_ == Antialiasing::Smoothing) {
    glGenTextures(1, &target_.color);
    glBindTexture(GL_TEXTURE_2D, target_.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_.color, 0);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  } else {
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT24, width, height);
    glGenRenderbuffers(1, &target_.color);
    glBindRenderbuffer(GL_RENDERBUFFER, target_.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target_.color);
  }
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target_.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    releaseTarget();
    antialiasing_ = Antialiasing::Off;  // the picture still shows, with hard edges
    return false;
  }
  return true;
}

// Takes the scene from the framebuffer it was drawn into to the window's.
void SceneRenderer::finishTarget() {
  const int w = target_.width, h = target_.height;
  if (antialiasing_ == Antialiasing::Multisample) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(smooth_.id);
  glUniform2f(smooth_.texel, 1.0f / float(w), 1.0f / float(h));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, target_.color);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void SceneRenderer::release(GpuMesh& gpu) {
  glDeleteBuffers(1, &gpu.vbo);
  glDeleteBuffers(1, &gpu.ebo);
  glDeleteVertexArrays(1, &gpu.vao);
  gpu = {};
}

void SceneRenderer::release(BakedLight& baked) {
  glDeleteBuffers(1, &baked.vbo);
  glDeleteVertexArrays(1, &baked.vao);
  baked = BakedLight{};
}

void SceneRenderer::release(GpuTexture& gpu) {
  glDeleteTextures(1, &gpu.id);
  gpu = {};
}

void SceneRenderer::evictUnused(uint64_t olderThan) {
  const auto evict = [&](auto& kept) {
    for (auto it = kept.begin(); it != kept.end();) {
      if (it->second.lastFrame < olderThan) {
        release(it->second);
        it = kept.erase(it);
      } else {
        ++it;
      }
    }
  };
  // A mesh's buffers go with the last of its draws, so the light worked out for a draw goes
  // first: its vertex array points at them.
  evict(baked_);
  evict(meshes_);
  evict(textures_);
}

SceneRenderer::GpuMesh& SceneRenderer::upload(const Mesh& mesh) {
  GpuMesh& gpu = meshes_[&mesh];
  gpu.lastFrame = frame_;
  if (gpu.vao != 0 && gpu.version == mesh.version()) return gpu;
  if (gpu.vao == 0) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ebo);
    glBindVertexArray(gpu.vao);
    bindMeshBuffers(gpu.vbo, gpu.ebo);
  } else {
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  }
  const size_t n = mesh.vertices.size();
  const bool haveNormals = mesh.normals.size() == n;
  const bool haveColors = mesh.colors.size() == n;
  const bool haveUvs = mesh.uvs.size() == n;
  staging_.resize(n * kFloatsPerVertex);
  for (size_t i = 0; i < n; ++i) {
    float* d = &staging_[i * kFloatsPerVertex];
    const Vec3& p = mesh.vertices[i];
    const Vec3 nn = haveNormals ? mesh.normals[i] : Vec3(0.0f);
    const Vec4 c = haveColors ? mesh.colors[i] : Vec4(1.0f);
    d[0] = p.x, d[1] = p.y, d[2] = p.z;
    d[3] = nn.x, d[4] = nn.y, d[5] = nn.z;
    d[6] = c.r, d[7] = c.g, d[8] = c.b, d[9] = c.a;
    const Vec2 uv = haveUvs ? mesh.uvs[i] : Vec2(0.0f);
    d[10] = uv.x, d[11] = uv.y;
  }
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(staging_.size() * sizeof(float)), staging_.data(),
               GL_DYNAMIC_DRAW);
  // Indices past the vertex array would read outside the buffer: such triangles are dropped.
  indexStaging_.clear();
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    if (a < n && b < n && c < n) indexStaging_.insert(indexStaging_.end(), {a, b, c});
  }
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexStaging_.size() * sizeof(uint32_t)),
               indexStaging_.data(), GL_STATIC_DRAW);
  gpu.count = GLsizei(indexStaging_.size());
  gpu.version = mesh.version();
  ++stats_.uploads;
  return gpu;
}

GLuint SceneRenderer::upload(const Texture& texture) {
  GpuTexture& gpu = textures_[&texture];
  gpu.lastFrame = frame_;
  if (gpu.id != 0 && gpu.version == texture.version()) return gpu.id;
  if (gpu.id == 0) glGenTextures(1, &gpu.id);
  const Bitmap& image = texture.image();
  glBindTexture(GL_TEXTURE_2D, gpu.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // One mip level a pixel: blending two costs a software rasteriser twice the lookups, and
  // there blending four texels of it costs most of what a textured pixel does, so it takes
  // the nearest.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  software_ ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, software_ ? GL_NEAREST : GL_LINEAR);
  gpu.version = texture.version();
  ++stats_.uploads;
  return gpu.id;
}

const Camera* SceneRenderer::pickCamera(const Runtime& rt) const {
  std::vector<Camera*> cameras;
  for (const auto& root : rt.roots()) root->getAllInChildren(cameras);
  const Camera* best = nullptr;
  for (const Camera* c : cameras) {
    if (c->isLive() && (!best || c->depth > best->depth)) best = c;
  }
  return best;
}

// Beyond the end of the fog everything is the fog's colour, the colour of the sky at the
// horizon behind it, so what lies wholly beyond it need not be drawn.
bool SceneRenderer::beforeFogEnd(float distance) const {
  return fogEnd_ <= 0.0f || distance <= fogEnd_;
}

void SceneRenderer::collect(const SceneObject& o, const Vec3& eye) {
  if (!o.activeInHierarchy() || o.destroying()) return;
  const MeshRenderer* renderer = o.get<MeshRenderer>();
  const MeshFilter* filter = o.get<MeshFilter>();
  if (renderer && filter && renderer->isLive() && filter->current() &&
      !filter->current()->indices.empty()) {
    const Mesh* mesh = filter->current();
    const Vec3 scale = o.lossyScale();
    Mat4 model = glm::translate(Mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation());
    model = glm::scale(model, scale);
    const Vec3 center = Vec3(model * Vec4(mesh->bounds().center(), 1.0f));
    const float maxScale = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    const float radius = glm::length(mesh->bounds().size()) * 0.5f * maxScale;
    // Unlit meshes take no light from the sun, so they have no shadow to look up, nor do those
    // that take none.
    bool inSquare = false;
    if (shadowHalf_ > 0.0f) {
      const Vec3 inLight = Vec3(lightView_ * Vec4(center, 1.0f));
      const float reach = shadowHalf_ + radius;
      inSquare = std::abs(inLight.x) < reach && std::abs(inLight.y) < reach;
    }
    const Draw draw{mesh, renderer, model, glm::distance(center, eye),
                    inSquare && !renderer->unlit && renderer->receiveShadows};
    // Meshes whose bounds were never computed are always drawn.
    const bool noBounds = mesh->bounds().size() == Vec3(0.0f);
    const float nearest =
        noBounds ? 0.0f : nearestDistance(model, center, mesh->bounds().size() * 0.5f, eye);
    const bool inRange = noBounds || (nearest >= renderer->drawFrom &&
                                      (renderer->drawTo <= 0.0f || nearest < renderer->drawTo));
    if (noBounds || (inRange && sphereVisible(planes_, center, radius) && beforeFogEnd(nearest))) {
      draws_.push_back(draw);
    } else {
      ++stats_.culled;
    }
    if (inSquare && inRange && renderer->castShadows && !renderer->unlit &&
        renderer->color.a >= 0.999f) {
      casters_.push_back(draw);
      if (renderer->shadowMesh) casters_.back().mesh = renderer->shadowMesh.get();
    }
  }
  for (const auto& child : o.children()) collect(*child, eye);
}

// An orthographic view along the sun over a square round the ground ahead of the camera, its
// centre snapped to whole texels so that edges do not crawl as the camera moves.
Mat4 SceneRenderer::fitShadow(const RenderSettings& rs, const Camera& camera, const Vec3& sunDir) {
  const SceneObject& co = camera.object();
  Vec3 ahead = co.forward();
  ahead.y = 0.0f;
  ahead = normalizeOrZero(ahead);
  const Vec3 focus = co.position() + ahead * rs.shadowAhead;
  const Quat toSun = lookRotation(sunDir, std::abs(sunDir.y) > 0.99f ? kForward : kUp);
  const Mat4 turn = glm::mat4_cast(glm::conjugate(toSun));
  Vec3 centre = Vec3(turn * Vec4(focus, 1.0f));
  const float half = std::max(1.0f, rs.shadowRadius);
  const float texel = 2.0f * half / float(kShadowMapSize);
  centre.x = std::floor(centre.x / texel) * texel;
  centre.y = std::floor(centre.y / texel) * texel;
  lightView_ = glm::translate(Mat4(1.0f), -centre) * turn;
  shadowHalf_ = half;
  return glm::orthoLH_NO(-half, half, -half, half, -kShadowDepth, kShadowDepth) * lightView_;
}

void SceneRenderer::drawShadowMap() {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Back faces only, and pushed a little further: lit faces never shade themselves.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  for (const Draw& d : casters_) {
    GpuMesh& gpu = upload(*d.mesh);
    if (gpu.count == 0) continue;
    glBindVertexArray(gpu.vao);
    frontFaceFor(d.model);
    glUniformMatrix4fv(shadow_.model, 1, GL_FALSE, glm::value_ptr(d.model));
    glDrawElements(GL_TRIANGLES, gpu.count, GL_UNSIGNED_INT, nullptr);
    ++stats_.shadowCasters;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glCullFace(GL_BACK);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// What stays the same over a frame, set once in each variant of the mesh shader.
void SceneRenderer::prepareMeshPrograms(const RenderSettings& rs, const Frame& f) {
  const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  const Mat4 shadowMatrix = bias * f.lightViewProj;
  for (const MeshProgram& p : mesh_) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(f.viewProj));
    glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    glUniform1i(p.shadowMap, 1);
    glUniform1i(p.texture, 0);
    setVec3(p.sunDir, f.sunDir);
    setVec3(p.sunColor, f.sunColor);
    setVec3(p.ambient, f.ambient);
    setVec3(p.fogColor, Vec3(rs.fogColor));
    glUniform2f(p.fog, rs.fogStart, rs.fogEnd);
    setVec3(p.eye, f.eye);
  }
}

// The vertex array to draw `d` from with its light worked out beforehand, or 0 to light it in
// the shader: unlit meshes need no light, a highlight follows the eye, and a mesh whose light
// changed within the last kStillFrames is moving.
uint32_t SceneRenderer::bakedLight(const Draw& d, const GpuMesh& gpu, const glm::mat3& normalMatrix,
                                   const Frame& f) {
  const MeshRenderer& r = *d.renderer;
  if (r.unlit || r.shine > 0.0f) return 0;
  BakedLight& b = baked_[&r];
  b.lastFrame = frame_;
  const Mesh& mesh = *d.mesh;
  const LightInputs now{&mesh,   mesh.version(), gpu.vbo,    normalMatrix,
                        r.color, f.sunDir,       f.sunColor, f.ambient};
  if (b.from != now) {
    b.from = now;
    b.changedFrame = frame_;
    b.baked = false;
    return 0;
  }
  if (b.baked) return b.vao;
  if (frame_ - b.changedFrame < kStillFrames) return 0;

  const size_t n = mesh.vertices.size();
  const bool haveNormals = mesh.normals.size() == n;
  const bool haveColors = mesh.colors.size() == n;
  litStaging_.resize(n * 4);
  for (size_t i = 0; i < n; ++i) {
    const Vec4 lit = lightVertex(haveNormals ? mesh.normals[i] : Vec3(0.0f),
                                 haveColors ? mesh.colors[i] : Vec4(1.0f), r.color, normalMatrix,
                                 f.sunDir, f.sunColor, f.ambient);
    std::copy(&lit.x, &lit.x + 4, &litStaging_[i * 4]);
  }
  if (b.vao == 0) {
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
  }
  // The mesh may be another than when the array was last pointed at it.
  glBindVertexArray(b.vao);
  bindMeshBuffers(gpu.vbo, gpu.ebo);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  floatAttribute(4, 4, 4, 0);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(litStaging_.size() * sizeof(float)), litStaging_.data(),
               GL_STATIC_DRAW);
  b.baked = true;
  ++stats_.lightBakes;
  return b.vao;
}

// Each draw's buffers, light and shader variant, which its place in the order depends on.
void SceneRenderer::prepareDraws(const Frame& f) {
  for (Draw& d : draws_) {
    d.gpu = &upload(*d.mesh);
    d.normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
    const uint32_t baked = d.gpu->count > 0 ? bakedLight(d, *d.gpu, d.normalMatrix, f) : 0;
    d.vao = baked ? baked : d.gpu->vao;
    d.variant = (d.renderer->texture ? kTextured : 0) |
                (f.shadows && d.inShadowSquare ? kShadowed : 0) | (baked ? kPrelit : 0);
  }
}

void SceneRenderer::drawMeshes(const Draw* begin, const Draw* end) {
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glActiveTexture(GL_TEXTURE0);
  const MeshProgram* used = nullptr;
  int sinceFlush = 0;
  for (const Draw* it = begin; it != end; ++it) {
    const Draw& d = *it;
    const int32_t count = d.gpu->count;
    if (count == 0) continue;
    const MeshProgram& p = mesh_[size_t(d.variant)];
    if (&p != used) {
      glUseProgram(p.id);
      used = &p;
      ++stats_.shaderChanges;
    }
    glBindVertexArray(d.vao);
    frontFaceFor(d.model);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(d.model));
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(d.normalMatrix));
    glUniform4fv(p.color, 1, glm::value_ptr(d.renderer->color));
    glUniform1i(p.unlit, d.renderer->unlit ? 1 : 0);
    glUniform1f(p.shine, d.renderer->shine);
    if (const Texture* texture = d.renderer->texture.get()) {
      glBindTexture(GL_TEXTURE_2D, upload(*texture));
    }
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
    sinceFlush += count / 3;
    if (flushEvery_ > 0 && sinceFlush >= flushEvery_) {
      glFlush();
      sinceFlush = 0;
    }
    ++stats_.drawn;
    stats_.triangles += count / 3;
    if (d.variant & kShadowed) ++stats_.shadowed;
    if (d.variant & kPrelit) ++stats_.prelit;
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::drawSky(const RenderSettings& rs, const Frame& f) {
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  const Mat4 inverse = glm::inverse(f.viewProj);
  const auto [firstRow, rows] = skyRowsToDraw(inverse, f.eye, f.sunDir, rs);
  stats_.skyRows = rows;
  glUseProgram(sky_.id);
  glUniformMatrix4fv(sky_.invViewProj, 1, GL_FALSE, glm::value_ptr(inverse));
  setVec3(sky_.eye, f.eye);
  setVec3(sky_.top, Vec3(rs.skyTop));
  setVec3(sky_.horizon, Vec3(rs.skyHorizon));
  setVec3(sky_.fogColor, Vec3(rs.fogColor));
  setVec3(sky_.sunDir, f.sunDir);
  setVec3(sky_.sunColor, Vec3(rs.sunColor));
  glBindVertexArray(emptyVao_);
  if (rows > 0) glDrawArrays(GL_TRIANGLES, 6 * kSkyColumns * firstRow, 6 * kSkyColumns * rows);

  // The disc, where the sun is ahead of the camera: half a degree is too small to see, so it
  // is drawn three degrees across.
  const Vec4 clip = f.viewProj * Vec4(f.eye - f.sunDir * 1000.0f, 1.0f);
  if (clip.w <= 0.0f) return;
  const Vec2 centre = Vec2(clip) / clip.w;
  if (std::abs(centre.x) > 1.2f || std::abs(centre.y) > 1.2f) return;
  const float across = std::tan(glm::radians(1.5f)) / std::tan(f.halfFov);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(sun_.id);
  glUniform2f(sun_.centre, centre.x, centre.y);
  glUniform2f(sun_.half, across / f.aspect, across);
  setVec3(sun_.color, Vec3(rs.sunColor));
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glDisable(GL_BLEND);
}

void SceneRenderer::drawParticles(Runtime& rt, const Frame& f, float pixelsPerMetre) {
  const auto* system = rt.system<ParticleSystem>();
  if (!system || system->pool().size() == 0) return;
  const ParticlePool& pool = system->pool();
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  // Sized once for the whole pool; each frame only writes what is alive.
  if (particleCapacity_ < pool.capacity()) {
    particleCapacity_ = pool.capacity();
    particleStaging_.resize(particleCapacity_ * kFloatsPerParticle);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleStaging_.size() * sizeof(float)), nullptr,
                 GL_STREAM_DRAW);
  }
  size_t n = 0;
  for (const Particle& p : pool) {
    const Color c = p.currentColor();
    float* d = &particleStaging_[n * kFloatsPerParticle];
    d[0] = p.position.x, d[1] = p.position.y, d[2] = p.position.z, d[3] = p.currentSize();
    d[4] = c.r, d[5] = c.g, d[6] = c.b, d[7] = c.a;
    d[8] = p.phase + p.spin * p.age, d[9] = p.spin == 0.0f ? 0.0f : 1.0f;
    ++n;
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(n * kFloatsPerParticle * sizeof(float)),
                  particleStaging_.data());
  glUseProgram(particle_.id);
  glUniformMatrix4fv(particle_.viewProj, 1, GL_FALSE, glm::value_ptr(f.viewProj));
  glUniform1f(particle_.pixelsPerMetre, pixelsPerMetre);
  glEnable(GL_PROGRAM_POINT_SIZE);
  glBindVertexArray(particleVao_);
  glDrawArrays(GL_POINTS, 0, GLsizei(n));
  glDisable(GL_PROGRAM_POINT_SIZE);
  stats_.particles = int(n);
}

void SceneRenderer::onSceneLoaded(Runtime&) {
  evictUnused(frame_ + 1);
}

void SceneRenderer::onDraw(Runtime& rt) {
  ++frame_;
  stats_ = RenderStats{.uploads = stats_.uploads};
  const RenderSettings& rs = rt.renderSettings();
  const int width = std::max(1, rt.screen().width), height = std::max(1, rt.screen().height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);

  const Camera* camera = drawing_ ? pickCamera(rt) : nullptr;
  camera_ = const_cast<Camera*>(camera);
  stats_.hadCamera = camera != nullptr;
  if (!camera) {
    glViewport(0, 0, width, height);
    glClearColor(rs.skyHorizon.r, rs.skyHorizon.g, rs.skyHorizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }

  Frame f;
  const SceneObject& co = camera->object();
  f.eye = co.position();
  const float aspect = float(width) / float(height);
  f.viewProj = projectionMatrix(camera->fieldOfView, aspect, camera->nearClip, camera->farClip) *
               viewMatrix(f.eye, co.rotation());
  f.sunDir = normalizeOrZero(rs.sunDirection);
  if (f.sunDir == Vec3(0.0f)) f.sunDir = -kUp;
  f.sunColor = Vec3(rs.sunColor);
  f.ambient = Vec3(rs.ambient);
  f.halfFov = glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)) * 0.5f;
  f.aspect = aspect;

  draws_.clear();
  casters_.clear();
  planes_ = frustumPlanes(f.viewProj);
  fogEnd_ = rs.fogEnd > rs.fogStart && rs.fogStart >= 0.0f ? rs.fogEnd : 0.0f;
  shadowHalf_ = 0.0f;
  if (rs.shadows && shadowFbo_) f.lightViewProj = fitShadow(rs, *camera, f.sunDir);
  for (const auto& root : rt.roots()) collect(*root, f.eye);
  f.shadows = !casters_.empty();

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  if (f.shadows) {
    glUseProgram(shadow_.id);
    glUniformMatrix4fv(shadow_.lightViewProj, 1, GL_FALSE, glm::value_ptr(f.lightViewProj));
    drawShadowMap();
  }

  // Cleared to the fog's colour, which the sky turns into below the horizon (see drawSky).
  const bool offscreen = prepareTarget(width, height);
  glViewport(0, 0, width, height);
  glClearColor(rs.fogColor.r, rs.fogColor.g, rs.fogColor.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Opaque meshes by their order; within it by shader variant (those that look the sun's
  // shadow up after the rest), as a software renderer pays for every change of shader on its
  // main thread and on its own; front to back within each, so that hidden pixels are never
  // shaded. See-through meshes go back to front after the sky.
  prepareDraws(f);
  const auto opaqueEnd = std::partition(
      draws_.begin(), draws_.end(), [](const Draw& d) { return d.renderer->color.a >= 0.999f; });
  std::sort(draws_.begin(), opaqueEnd, [](const Draw& a, const Draw& b) {
    const int orderA = a.renderer->drawOrder, orderB = b.renderer->drawOrder;
    if (orderA != orderB) return orderA < orderB;
    if (a.variant != b.variant) return a.variant < b.variant;
    return a.distance < b.distance;
  });
  std::sort(opaqueEnd, draws_.end(),
            [](const Draw& a, const Draw& b) { return a.distance > b.distance; });
  const Draw* first = draws_.data();
  const Draw* split = first + (opaqueEnd - draws_.begin());
  prepareMeshPrograms(rs, f);
  drawMeshes(first, split);
  drawSky(rs, f);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (split != first + draws_.size()) {
    glEnable(GL_CULL_FACE);
    drawMeshes(split, first + draws_.size());
  }
  const float pixelsPerMetre = float(height) / (2.0f * std::tan(f.halfFov));
  drawParticles(rt, f, pixelsPerMetre);
  if (offscreen) finishTarget();

  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
  glUseProgram(0);
  if (frame_ % 120 == 0 && frame_ > kEvictAfterFrames) evictUnused(frame_ - kEvictAfterFrames);
}

}  // namespace engine
