// The scene renderer's passes over a frame's ordered draws, and the GL state each sets: the
// shadow map, the meshes, the sky and the sun, the particles.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/particles.hpp"
#include "engine/render/scene_renderer.hpp"
#include "engine/render/sky.hpp"

namespace engine {

namespace {

void setVec3(GLint location, const Vec3& v) {
  glUniform3fv(location, 1, glm::value_ptr(v));
}

// The game's frame is left-handed, so front faces wind clockwise on screen; a mirrored object
// turns that round.
void frontFaceFor(const Mat4& model) {
  glFrontFace(glm::determinant(glm::mat3(model)) < 0.0f ? GL_CCW : GL_CW);
}

}  // namespace

// Fills the depth texture that drawMeshes samples. The shadow program must be in use with its
// lightViewProj set, as onDraw does before the call. The viewport keeps the map's size on return,
// so the caller has to set its own.
void SceneRenderer::drawShadowMap() {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Back faces only, and pushed a little further: lit faces never shade themselves.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  for (const Draw& d : list_.casters()) {
    GpuMesh& gpu = cache_.upload(*d.mesh);
    if (gpu.count == 0) continue;
    glBindVertexArray(gpu.buffers.vao);
    frontFaceFor(d.model);
    glUniformMatrix4fv(programs_.shadow.model, 1, GL_FALSE, glm::value_ptr(d.model));
    glDrawElements(GL_TRIANGLES, gpu.count, GL_UNSIGNED_INT, nullptr);
    ++stats_.shadowCasters;
  }
  // Left on, the offset would also shift the depth of the meshes drawn next.
  glDisable(GL_POLYGON_OFFSET_FILL);
  glCullFace(GL_BACK);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// What stays the same over a frame, set once in each variant of the mesh shader.
void SceneRenderer::prepareMeshPrograms(const RenderSettings& rs, const FrameView& f) {
  // Clip space runs from -1 to 1 and texture coordinates from 0 to 1: -1 becomes 0, 0 becomes 0.5
  // and 1 stays 1.
  const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  const Mat4 shadowMatrix = bias * f.lightViewProj;
  for (const MeshProgram& p : programs_.mesh) {
    glUseProgram(p.program.id());
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(f.viewProj));
    glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    // Texture units, matching where drawMeshes binds the shadow map and the mesh's texture.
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

// Each draw's buffers, light and shader variant, which its place in the order depends on.
void SceneRenderer::prepareDraws(const FrameView& f) {
  const SunLight sun{f.sunDir, f.sunColor, f.ambient};
  for (Draw& d : list_.draws()) {
    d.gpu = &cache_.upload(*d.mesh);
    // The inverse transpose keeps normals at right angles to a surface scaled unevenly: stretching
    // x by 2 multiplies a normal's x by 0.5.
    d.normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
    const uint32_t baked =
        d.gpu->count > 0 ? cache_.bakedLight(*d.renderer, *d.mesh, *d.gpu, d.normalMatrix, sun) : 0;
    d.vao = baked ? baked : d.gpu->buffers.vao;
    // The bits are the index into programs_.mesh: textured and shadowed without baked light is 1 |
    // 4 = 5.
    d.variant = (d.renderer->texture ? kTextured : 0) |
                (f.shadows && d.inShadowSquare ? kShadowed : 0) | (baked ? kPrelit : 0);
  }
}

// Draws one stretch of the ordered list: onDraw passes the opaque meshes, then the see-through
// ones, and the counts add up over both. prepareDraws must have filled gpu, vao and variant, and
// prepareMeshPrograms the uniforms shared by the frame.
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
    const MeshProgram& p = programs_.mesh[size_t(d.variant)];
    if (&p != used) {
      glUseProgram(p.program.id());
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
      // The texture is bound on the active unit, so unit 0 must still be active here.
      glBindTexture(GL_TEXTURE_2D, cache_.upload(*texture));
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

// Runs after the opaque meshes, so the depth test spares the pixels they cover. Depth writes stay
// off on return, which also holds for the see-through meshes and particles that follow; culling
// stays off until onDraw enables it again.
void SceneRenderer::drawSky(const RenderSettings& rs, const FrameView& f) {
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  const Mat4 inverse = glm::inverse(f.viewProj);
  const auto [firstRow, rows] = skyRowsToDraw(inverse, f.eye, f.sunDir, rs);
  stats_.skyRows = rows;
  glUseProgram(programs_.sky.program.id());
  glUniformMatrix4fv(programs_.sky.invViewProj, 1, GL_FALSE, glm::value_ptr(inverse));
  setVec3(programs_.sky.eye, f.eye);
  setVec3(programs_.sky.top, Vec3(rs.skyTop));
  setVec3(programs_.sky.horizon, Vec3(rs.skyHorizon));
  setVec3(programs_.sky.fogColor, Vec3(rs.fogColor));
  setVec3(programs_.sky.sunDir, f.sunDir);
  setVec3(programs_.sky.sunColor, Vec3(rs.sunColor));
  glBindVertexArray(emptyVao_);
  // Each cell takes six vertices, two triangles, so skipping firstRow rows starts at 6 *
  // kSkyColumns * firstRow.
  if (rows > 0) glDrawArrays(GL_TRIANGLES, 6 * kSkyColumns * firstRow, 6 * kSkyColumns * rows);

  // The disc, where the sun is ahead of the camera: half a degree is too small to see, so it
  // is drawn three degrees across.
  const Vec4 clip = f.viewProj * Vec4(f.eye - f.sunDir * 1000.0f, 1.0f);
  // Behind the camera w is not positive, and dividing by it would put a mirrored sun on the
  // screen.
  if (clip.w <= 0.0f) return;
  const Vec2 centre = Vec2(clip) / clip.w;
  // The screen ends at 1; the margin to 1.2 keeps a disc whose centre is just outside but whose
  // rim may still show.
  if (std::abs(centre.x) > 1.2f || std::abs(centre.y) > 1.2f) return;
  // Half the disc's height as a share of half the screen's: at a 60 degree field of view, 0.0262 /
  // 0.577 is about 0.045. Dividing by the aspect below keeps it round.
  const float across = std::tan(glm::radians(1.5f)) / std::tan(f.halfFov);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(programs_.sun.program.id());
  glUniform2f(programs_.sun.centre, centre.x, centre.y);
  glUniform2f(programs_.sun.half, across / f.aspect, across);
  setVec3(programs_.sun.color, Vec3(rs.sunColor));
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glDisable(GL_BLEND);
}

// Packs the pool's particles into one buffer and draws them as points in a single call. Depth
// writes are still off from drawSky, so particles do not hide one another by depth.
void SceneRenderer::drawParticles(const Runtime& rt, const FrameView& f, float pixelsPerMetre) {
  const auto* system = rt.system<ParticleSystem>();
  if (!system || system->pool().size() == 0) return;
  const ParticlePool& pool = system->pool();
  glBindBuffer(GL_ARRAY_BUFFER, particles_.vbo);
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
    // The order matches the attributes set in the constructor, at offsets 0, 4 and 8.
    d[0] = p.position.x, d[1] = p.position.y, d[2] = p.position.z, d[3] = p.currentSize();
    d[4] = c.r, d[5] = c.g, d[6] = c.b, d[7] = c.a;
    // The angle, then 1 if the particle spins: phase 0.5, spin 2 and age 3 give 6.5 and 1.
    d[8] = p.phase + p.spin * p.age, d[9] = p.spin == 0.0f ? 0.0f : 1.0f;
    ++n;
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(n * kFloatsPerParticle * sizeof(float)),
                  particleStaging_.data());
  glUseProgram(programs_.particle.program.id());
  glUniformMatrix4fv(programs_.particle.viewProj, 1, GL_FALSE, glm::value_ptr(f.viewProj));
  glUniform1f(programs_.particle.pixelsPerMetre, pixelsPerMetre);
  // Without this GL ignores the point size the vertex shader writes.
  glEnable(GL_PROGRAM_POINT_SIZE);
  glBindVertexArray(particles_.vao);
  glDrawArrays(GL_POINTS, 0, GLsizei(n));
  glDisable(GL_PROGRAM_POINT_SIZE);
  stats_.particles = int(n);
}

}  // namespace engine
