#pragma once
// The scene renderer's shader programs, from the shader files of the folder it is given, with
// their uniforms looked up once.

#include <array>

#include "engine/gl/program.hpp"

namespace engine {

// The mesh shader's variants, by what a draw needs of it. Draws go in this order, so the
// shadow's lookup comes after the rest, and last the few meshes crossing over to another of
// their levels of detail.
enum MeshVariant {
  kPlain = 0,
  kTextured = 1,
  kPrelit = 2,
  kShadowed = 4,
  kDithered = 8,
  kMeshVariants = 16
};

struct MeshProgram {
  gl::Program program;
  int model, viewProj, normalMatrix, shadowMatrix, color, unlit, shine, sunDir, sunColor, ambient,
      fogColor, fog, eye, shadowMap, texture, dither;
};
struct SkyProgram {
  gl::Program program;
  int invViewProj, eye, top, horizon, fogColor, sunDir, sunColor;
};
struct SunProgram {
  gl::Program program;
  int centre, half, color;
};
struct ShadowProgram {
  gl::Program program;
  int model, lightViewProj;
};
struct ParticleProgram {
  gl::Program program;
  int viewProj, pixelsPerMetre;
};
struct SmoothProgram {
  gl::Program program;
  int texel;
};

struct RenderPrograms {
  // Throws, naming the file, when a shader cannot be read, compiled or linked.
  explicit RenderPrograms(const gl::ShaderFolder& shaders);

  std::array<MeshProgram, kMeshVariants> mesh;
  SkyProgram sky;
  SunProgram sun;
  ShadowProgram shadow;
  ParticleProgram particle;
  SmoothProgram smooth;
};

}  // namespace engine
