#version 330 core
// The sun's disc: a small square on the far plane round where the sun is, soft at its rim.
uniform vec2 uCentre;
uniform vec2 uHalf;
out vec2 vAt;
const vec2 kCorner[6] = vec2[](vec2(-1, -1), vec2(1, -1), vec2(1, 1),
                               vec2(-1, -1), vec2(1, 1), vec2(-1, 1));
void main() {
  vAt = kCorner[gl_VertexID];
  gl_Position = vec4(uCentre + vAt * uHalf, 1.0, 1.0);
}
