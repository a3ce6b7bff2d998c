#include "engine/render/scene_renderer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

constexpr int kFloatsPerVertex = 12;  // position, normal, colour, texture coordinates
constexpr uint64_t kEvictAfterFrames = 300;

const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProj * world;
}
)";

const char* const kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec4 uColor;
uniform bool uUnlit;
uniform bool uTextured;
uniform sampler2D uTexture;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec3 uEye;
out vec4 fragColor;
void main() {
  vec4 base = vColor * uColor;
  if (uTextured) base *= texture(uTexture, vUv);
  vec3 color = base.rgb;
  if (!uUnlit) {
    float len = length(vNormal);
    vec3 n = len > 1e-5 ? vNormal / len : vec3(0.0, 1.0, 0.0);
    vec3 toSun = -uSunDir;
    float diffuse = max(dot(n, toSun), 0.0);
    // Sky light from above, a little bounce from below.
    vec3 ambient = uAmbient * mix(0.75, 1.15, n.y * 0.5 + 0.5);
    vec3 view = normalize(uEye - vWorld);
    float shine = pow(max(dot(n, normalize(toSun + view)), 0.0), 40.0) * 0.25 * step(0.0, diffuse);
    color = base.rgb * (ambient + uSunColor * diffuse) + uSunColor * shine;
  }
  float fog = clamp((distance(vWorld, uEye) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
  fragColor = vec4(mix(color, uFogColor, fog), base.a);
}
)";

const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uEye);
  float up = dir.y;
  vec3 color = up >= 0.0 ? mix(uHorizon, uTop, pow(clamp(up, 0.0, 1.0), 0.6))
                         : mix(uHorizon, uFogColor, clamp(-up * 8.0, 0.0, 1.0));
  float sun = max(dot(dir, -uSunDir), 0.0);
  color += uSunColor * (pow(sun, 600.0) * 1.5 + pow(sun, 12.0) * 0.18);
  fragColor = vec4(color, 1.0);
}
)";

GLuint compile(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::array<char, 2048> log{};
    glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    glDeleteShader(shader);
    throw std::runtime_error(std::string("shader does not compile: ") + log.data());
  }
  return shader;
}

GLuint link(const char* vertex, const char* fragment) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::array<char, 2048> log{};
    glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
    glDeleteProgram(program);
    throw std::runtime_error(std::string("shaders do not link: ") + log.data());
  }
  return program;
}

GLint at(GLuint program, const char* name) {
  return glGetUniformLocation(program, name);
}

void setVec3(GLuint p, const char* name, const Vec3& v) {
  glUniform3fv(at(p, name), 1, glm::value_ptr(v));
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

}  // namespace

Mat4 viewMatrix(const Vec3& eye, const Quat& rotation) {
  return glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(Mat4(1.0f), -eye);
}

Mat4 projectionMatrix(float fovDegrees, float aspect, float nearClip, float farClip) {
  return glm::perspectiveLH_NO(glm::radians(std::clamp(fovDegrees, 1.0f, 179.0f)),
                               std::max(aspect, 1e-3f), std::max(nearClip, 1e-4f),
                               std::max(farClip, nearClip + 1e-3f));
}

SceneRenderer::SceneRenderer() {
  meshProgram_ = link(kMeshVertex, kMeshFragment);
  skyProgram_ = link(kSkyVertex, kSkyFragment);
  glGenVertexArrays(1, &skyVao_);
}

SceneRenderer::~SceneRenderer() {
  for (auto& [mesh, gpu] : meshes_) release(gpu);
  for (auto& [texture, gpu] : textures_) glDeleteTextures(1, &gpu.id);
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteProgram(meshProgram_);
  glDeleteProgram(skyProgram_);
}

void SceneRenderer::release(GpuMesh& gpu) {
  glDeleteBuffers(1, &gpu.vbo);
  glDeleteBuffers(1, &gpu.ebo);
  glDeleteVertexArrays(1, &gpu.vao);
  gpu = {};
}

void SceneRenderer::evictUnused(uint64_t olderThan) {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.lastFrame < olderThan) {
      release(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.lastFrame < olderThan) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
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
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(10 * sizeof(float)));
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
  std::vector<uint32_t> indices;
  indices.reserve(mesh.indices.size());
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    if (a < n && b < n && c < n) indices.insert(indices.end(), {a, b, c});
  }
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  gpu.count = GLsizei(indices.size());
  gpu.version = mesh.version();
  ++stats_.uploads;
  return gpu;
}

uint32_t SceneRenderer::upload(const Texture& texture) {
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
  // One mip level a pixel: blending two costs a software rasteriser twice the lookups.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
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

void SceneRenderer::collect(const SceneObject& o, std::vector<Draw>& out, const Vec3& eye) {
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
    // Meshes whose bounds were never computed are always drawn.
    const bool noBounds = mesh->bounds().size() == Vec3(0.0f);
    if (noBounds || sphereVisible(planes_, center, radius)) {
      out.push_back({mesh, renderer, model, glm::distance(center, eye)});
    } else {
      ++stats_.culled;
    }
  }
  for (const auto& child : o.children()) collect(*child, out, eye);
}

void SceneRenderer::onSceneLoaded(Runtime&) {
  evictUnused(frame_ + 1);
}

void SceneRenderer::onDraw(Runtime& rt) {
  ++frame_;
  stats_.drawn = stats_.culled = stats_.triangles = 0;
  const RenderSettings& rs = rt.renderSettings();
  const int width = std::max(1, rt.screen().width), height = std::max(1, rt.screen().height);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(rs.skyHorizon.r, rs.skyHorizon.g, rs.skyHorizon.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const Camera* camera = drawing_ ? pickCamera(rt) : nullptr;
  camera_ = const_cast<Camera*>(camera);
  stats_.hadCamera = camera != nullptr;
  if (!camera) return;

  const SceneObject& co = camera->object();
  const Vec3 eye = co.position();
  const float aspect = float(width) / float(height);
  const Mat4 viewProj =
      projectionMatrix(camera->fieldOfView, aspect, camera->nearClip, camera->farClip) *
      viewMatrix(eye, co.rotation());
  const Vec3 sunDir = normalizeOrZero(rs.sunDirection);

  // Sky behind everything.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glUseProgram(skyProgram_);
  glUniformMatrix4fv(at(skyProgram_, "uInvViewProj"), 1, GL_FALSE,
                     glm::value_ptr(glm::inverse(viewProj)));
  setVec3(skyProgram_, "uEye", eye);
  setVec3(skyProgram_, "uTop", Vec3(rs.skyTop));
  setVec3(skyProgram_, "uHorizon", Vec3(rs.skyHorizon));
  setVec3(skyProgram_, "uFogColor", Vec3(rs.fogColor));
  setVec3(skyProgram_, "uSunDir", sunDir);
  setVec3(skyProgram_, "uSunColor", Vec3(rs.sunColor));
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);

  draws_.clear();
  planes_ = frustumPlanes(viewProj);
  for (const auto& root : rt.roots()) collect(*root, draws_, eye);
  // Opaque meshes front to back (cheaper on a software rasteriser), then see-through ones back
  // to front over them.
  const auto opaqueEnd = std::partition(
      draws_.begin(), draws_.end(), [](const Draw& d) { return d.renderer->color.a >= 0.999f; });
  std::sort(draws_.begin(), opaqueEnd,
            [](const Draw& a, const Draw& b) { return a.distance < b.distance; });
  std::sort(opaqueEnd, draws_.end(),
            [](const Draw& a, const Draw& b) { return a.distance > b.distance; });

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glUseProgram(meshProgram_);
  glUniformMatrix4fv(at(meshProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  setVec3(meshProgram_, "uSunDir", sunDir);
  setVec3(meshProgram_, "uSunColor", Vec3(rs.sunColor));
  setVec3(meshProgram_, "uAmbient", Vec3(rs.ambient));
  setVec3(meshProgram_, "uFogColor", Vec3(rs.fogColor));
  glUniform2f(at(meshProgram_, "uFog"), rs.fogStart, rs.fogEnd);
  setVec3(meshProgram_, "uEye", eye);
  const GLint uModel = at(meshProgram_, "uModel");
  const GLint uNormal = at(meshProgram_, "uNormalMatrix");
  const GLint uColor = at(meshProgram_, "uColor");
  const GLint uUnlit = at(meshProgram_, "uUnlit");
  const GLint uTextured = at(meshProgram_, "uTextured");
  glUniform1i(at(meshProgram_, "uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);

  for (auto it = draws_.begin(); it != draws_.end(); ++it) {
    if (it == opaqueEnd) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    GpuMesh& gpu = upload(*it->mesh);
    if (gpu.count == 0) continue;
    glBindVertexArray(gpu.vao);
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(it->model)));
    // The game's frame is left-handed, so front faces wind clockwise on screen; a mirrored
    // object turns that round.
    glFrontFace(glm::determinant(glm::mat3(it->model)) < 0.0f ? GL_CCW : GL_CW);
    glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(it->model));
    glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform4fv(uColor, 1, glm::value_ptr(it->renderer->color));
    glUniform1i(uUnlit, it->renderer->unlit ? 1 : 0);
    const Texture* texture = it->renderer->texture.get();
    glUniform1i(uTextured, texture ? 1 : 0);
    if (texture) glBindTexture(GL_TEXTURE_2D, upload(*texture));
    glDrawElements(GL_TRIANGLES, gpu.count, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawn;
    stats_.triangles += gpu.count / 3;
  }
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  if (frame_ % 120 == 0 && frame_ > kEvictAfterFrames) evictUnused(frame_ - kEvictAfterFrames);
}

}  // namespace engine
