/*
 * Keeps OpenGL copies of meshes and textures, found by the address of their source and sent again
 * when its version changes. Each use stamps an entry with the current frame, so beginFrame has to
 * come before the frame's uploads, and evictUnused frees what has gone without use. For draws
 * whose light inputs hold still, it also works out lit vertex colours once and keeps them in a
 * vertex array that shares the mesh's own buffers. The calls need a current OpenGL context, the
 * destructor included.
 */
#include "engine/render/gpu_cache.hpp"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/render/light.hpp"

namespace engine {

namespace {

constexpr int kFloatsPerVertex = 12;  // position, normal, colour, texture coordinates

// Points the bound vertex array at a mesh's buffers: position, normal, colour and texture
// coordinates.
void bindMeshBuffers(uint32_t vbo, uint32_t ebo) {
  // Attribute pointers take the array buffer bound at the time they are set, so this comes first.
  // The index buffer's binding is stored in the vertex array itself.
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
  // Offsets count floats within a vertex: 3 of position, 3 of normal and 4 of colour put the
  // texture coordinates at 10.
  gl::floatAttribute(0, 3, kFloatsPerVertex, 0);
  gl::floatAttribute(1, 3, kFloatsPerVertex, 3);
  gl::floatAttribute(2, 4, kFloatsPerVertex, 6);
  gl::floatAttribute(3, 2, kFloatsPerVertex, 10);
}

}  // namespace

GpuCache::~GpuCache() {
  for (auto& [renderer, b] : baked_) release(b);
  for (auto& [mesh, gpu] : meshes_) release(gpu);
  for (auto& [texture, gpu] : textures_) release(gpu);
}

void GpuCache::beginFrame(uint64_t frame) {
  frame_ = frame;
  lightBakes_ = 0;
}

// One mip level a pixel: blending two costs a software rasteriser twice the lookups.
void GpuCache::setFilter(bool smooth) {
  // Acts on whichever texture is bound, so callers bind theirs first.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  smooth ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
}

void GpuCache::setSmoothTextures(bool on) {
  if (on == smoothTextures_) return;
  smoothTextures_ = on;
  // Textures already uploaded are switched here; later ones take the new setting in upload.
  for (const auto& [texture, gpu] : textures_) {
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    setFilter(on);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

void GpuCache::release(GpuMesh& gpu) {
  gl::release(gpu.buffers);
  // Clearing the handles makes the entry read as never uploaded.
  gpu = {};
}

void GpuCache::release(BakedLight& baked) {
  gl::release(baked.buffers);
  baked = BakedLight{};
}

void GpuCache::release(GpuTexture& gpu) {
  glDeleteTextures(1, &gpu.id);
  gpu = {};
}

void GpuCache::evictUnused(uint64_t olderThan) {
  const auto evict = [&](auto& kept) {
    for (auto it = kept.begin(); it != kept.end();) {
      // An entry last used in frame 99 goes when olderThan is 100; one used in frame 100 stays.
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

GpuMesh& GpuCache::upload(const Mesh& mesh) {
  GpuMesh& gpu = meshes_[&mesh];
  // Stamped before the early return, so that a mesh that never changes still counts as used.
  gpu.lastFrame = frame_;
  if (gpu.buffers.vao != 0 && gpu.version == mesh.version()) return gpu;
  if (gpu.buffers.vao == 0) {
    gpu.buffers = gl::makeVertexBuffers(true);
    glBindVertexArray(gpu.buffers.vao);
    bindMeshBuffers(gpu.buffers.vbo, gpu.buffers.ebo);
  } else {
    glBindVertexArray(gpu.buffers.vao);
    // The vertex array remembers its index buffer but not the array buffer binding, so only the
    // latter is bound again.
    glBindBuffer(GL_ARRAY_BUFFER, gpu.buffers.vbo);
  }
  const size_t n = mesh.vertices.size();
  // An attribute whose length differs from the vertex count is replaced whole: zero normals, white
  // colours, zero texture coordinates.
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
  // Refills the same buffer name, so the attribute pointers set on the first upload still hold.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(staging_.size() * sizeof(float)), staging_.data(),
               GL_DYNAMIC_DRAW);
  // Indices past the vertex array would read outside the buffer: such triangles are dropped.
  indexStaging_.clear();
  // A trailing incomplete triangle is left out: 7 indices give two triangles.
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    if (a < n && b < n && c < n) indexStaging_.insert(indexStaging_.end(), {a, b, c});
  }
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexStaging_.size() * sizeof(uint32_t)),
               indexStaging_.data(), GL_STATIC_DRAW);
  gpu.count = GLsizei(indexStaging_.size());
  gpu.vertices = GLsizei(n);
  gpu.marks.clear();
  // The marks are kept only if no index was dropped, since the uploaded list then matches the
  // mesh's own.
  if (indexStaging_.size() == mesh.indices.size()) gpu.marks = mesh.densityMarks;
  gpu.version = mesh.version();
  ++uploads_;
  return gpu;
}

GLuint GpuCache::upload(const Texture& texture) {
  GpuTexture& gpu = textures_[&texture];
  gpu.lastFrame = frame_;
  if (gpu.id != 0 && gpu.version == texture.version()) return gpu.id;
  if (gpu.id == 0) glGenTextures(1, &gpu.id);
  const Bitmap& image = texture.image();
  glBindTexture(GL_TEXTURE_2D, gpu.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // An updated texture keeps its id; only the contents are replaced.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.rgba.data());
  // The minifying filters read mip levels, so these are rebuilt after every change of the image.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  setFilter(smoothTextures_);
  gpu.version = texture.version();
  ++uploads_;
  return gpu.id;
}

uint32_t GpuCache::bakedLight(const MeshRenderer& r, const Mesh& mesh, const GpuMesh& gpu,
                              const glm::mat3& normalMatrix, const SunLight& sun) {
  // Zero tells the caller that there is no baked array for this draw.
  if (r.unlit || r.shine > 0.0f) return 0;
  // Keyed by renderer and mesh together, so a renderer's detailed and plainer meshes each keep
  // their own light.
  BakedLight& b = baked_[DrawKey{&r, &mesh}];
  b.lastFrame = frame_;
  // Everything the baked colours and the array's pointers depend on. The buffer name is included
  // because a mesh evicted and uploaded again may get another.
  const LightInputs now{&mesh,   mesh.version(), gpu.buffers.vbo, normalMatrix,
                        r.color, sun.direction,  sun.color,       sun.ambient};
  if (b.from != now) {
    b.from = now;
    // Any change restarts the wait, so a draw that turns every frame is never baked. If the inputs
    // last changed in frame 100, the bake comes no sooner than frame 100 + kStillFrames.
    b.changedFrame = frame_;
    b.baked = false;
    return 0;
  }
  if (b.baked) return b.buffers.vao;
  if (frame_ - b.changedFrame < kStillFrames) return 0;

  const size_t n = mesh.vertices.size();
  const bool haveNormals = mesh.normals.size() == n;
  const bool haveColors = mesh.colors.size() == n;
  litStaging_.resize(n * 4);
  for (size_t i = 0; i < n; ++i) {
    // Takes the same defaults for missing normals and colours as upload does, so that vertex i
    // here matches vertex i in the mesh's buffer.
    const Vec4 lit = lightVertex(haveNormals ? mesh.normals[i] : Vec3(0.0f),
                                 haveColors ? mesh.colors[i] : Vec4(1.0f), r.color, normalMatrix,
                                 sun.direction, sun.color, sun.ambient);
    std::copy(&lit.x, &lit.x + 4, &litStaging_[i * 4]);
  }
  if (b.buffers.vao == 0) b.buffers = gl::makeVertexBuffers(false);
  // The mesh may be another than when the array was last pointed at it.
  glBindVertexArray(b.buffers.vao);
  bindMeshBuffers(gpu.buffers.vbo, gpu.buffers.ebo);
  // Attributes 0 to 3 keep pointing at the mesh's buffer; only attribute 4, set after this
  // binding, reads the lit colours.
  glBindBuffer(GL_ARRAY_BUFFER, b.buffers.vbo);
  gl::floatAttribute(4, 4, 4, 0);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(litStaging_.size() * sizeof(float)), litStaging_.data(),
               GL_STATIC_DRAW);
  b.baked = true;
  ++lightBakes_;
  return b.buffers.vao;
}

}  // namespace engine
