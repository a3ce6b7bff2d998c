#pragma once
// What the scene renderer drew last frame, for tests and benchmarks.

namespace engine {

struct RenderStats {
  int drawn = 0;          // meshes drawn last frame
  int culled = 0;         // meshes outside the view
  int triangles = 0;      // triangles drawn last frame
  int shadowCasters = 0;  // meshes drawn into the shadow map last frame
  int shadowed = 0;       // meshes drawn last frame that looked the sun's shadow up
  int prelit = 0;         // meshes drawn last frame with their light worked out beforehand
  int crossing = 0;       // meshes drawn last frame crossing over to another level of detail
  int lightBakes = 0;     // meshes whose light was worked out last frame
  int particles = 0;      // particles drawn last frame
  int shaderChanges = 0;  // times the mesh shader's variant changed last frame
  int skyRows = 0;        // rows of the sky's grid drawn last frame
  int uploads = 0;        // mesh uploads since the start
  bool hadCamera = false;
};

}  // namespace engine
