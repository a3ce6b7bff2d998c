/*
 * Builds the shader programs of the scene's passes and stores their uniform locations for the
 * drawing code. The mesh shader pair is read once and linked into one program for each combination
 * of variant bits, stored at the index those bits make. Numbers shared with the C++ side go in as
 * defines. The sky's cell counts and the smoothing pass's texture unit do not change between
 * frames, so they are set here.
 */
#include "engine/render/render_programs.hpp"

#include <epoxy/gl.h>

#include <string>

#include "engine/render/light.hpp"
#include "engine/render/sky.hpp"

namespace engine {

namespace {

// Locations belong to one linked program, so each variant looks up its own. The program is moved
// in, leaving the result its owner.
MeshProgram meshProgram(gl::Program program) {
  MeshProgram p;
  p.program = std::move(program);
  p.model = p.program.uniform("uModel");
  p.viewProj = p.program.uniform("uViewProj");
  p.normalMatrix = p.program.uniform("uNormalMatrix");
  p.shadowMatrix = p.program.uniform("uShadowMatrix");
  p.color = p.program.uniform("uColor");
  p.unlit = p.program.uniform("uUnlit");
  p.shine = p.program.uniform("uShine");
  p.sunDir = p.program.uniform("uSunDir");
  p.sunColor = p.program.uniform("uSunColor");
  p.ambient = p.program.uniform("uAmbient");
  p.fogColor = p.program.uniform("uFogColor");
  p.fog = p.program.uniform("uFog");
  p.eye = p.program.uniform("uEye");
  p.shadowMap = p.program.uniform("uShadowMap");
  p.texture = p.program.uniform("uTexture");
  p.dither = p.program.uniform("uDither");
  return p;
}

}  // namespace

RenderPrograms::RenderPrograms(const gl::ShaderFolder& shaders) {
  // One source, compiled once for each variant.
  const gl::ShaderSource meshVertex = shaders.read("mesh.vert");
  const gl::ShaderSource meshFragment = shaders.read("mesh.frag");
  // The index has to agree with the bits in Draw::variant: 5 is 1 | 4 and gets TEXTURED and
  // SHADOWED.
  for (int v = 0; v < kMeshVariants; ++v) {
    // The same constants lightVertex uses, so a mesh does not change brightness when its light is
    // baked.
    std::string defines = gl::defineNumber("SKY_LIGHT_BELOW", kSkyLightBelow);
    defines += gl::defineNumber("SKY_LIGHT_ABOVE", kSkyLightAbove);
    defines += gl::defineNumber("SHADOW_DARKNESS", kShadowDarkness);
    if (v & kTextured) defines += "#define TEXTURED\n";
    if (v & kShadowed) defines += "#define SHADOWED\n";
    if (v & kPrelit) defines += "#define PRELIT\n";
    if (v & kDithered) defines += "#define DITHERED\n";
    mesh[size_t(v)] = meshProgram(shaders.link(meshVertex, meshFragment, defines));
  }

  sky.program = shaders.link(
      "sky.vert", "sky.frag",
      gl::defineNumber("SKY_FADE_BELOW", kSkyFadeBelow) + gl::defineNumber("SUN_GLOW", kSunGlow));
  sky.invViewProj = sky.program.uniform("uInvViewProj");
  sky.eye = sky.program.uniform("uEye");
  sky.top = sky.program.uniform("uTop");
  sky.horizon = sky.program.uniform("uHorizon");
  sky.fogColor = sky.program.uniform("uFogColor");
  sky.sunDir = sky.program.uniform("uSunDir");
  sky.sunColor = sky.program.uniform("uSunColor");
  // glUniform calls write to the program in use, so it is bound first.
  glUseProgram(sky.program.id());
  glUniform2i(sky.program.uniform("uCells"), kSkyColumns, kSkyRows);
  sun.program = shaders.link("sun.vert", "sun.frag");
  sun.centre = sun.program.uniform("uCentre");
  sun.half = sun.program.uniform("uHalf");
  sun.color = sun.program.uniform("uSunColor");
  glUseProgram(0);

  shadow.program = shaders.link("shadow.vert", "shadow.frag");
  shadow.model = shadow.program.uniform("uModel");
  shadow.lightViewProj = shadow.program.uniform("uLightViewProj");

  particle.program = shaders.link("particle.vert", "particle.frag");
  particle.viewProj = particle.program.uniform("uViewProj");
  particle.pixelsPerMetre = particle.program.uniform("uPixelsPerMetre");

  smooth.program = shaders.link("fullscreen.vert", "smooth.frag");
  // Depends on the scene's size, so RenderTarget::finish sets it at each use.
  smooth.texel = smooth.program.uniform("uTexel");
  glUseProgram(smooth.program.id());
  // Unit 0 is where RenderTarget::finish binds the scene's colour texture.
  glUniform1i(smooth.program.uniform("uScene"), 0);
  glUseProgram(0);
}

}  // namespace engine
