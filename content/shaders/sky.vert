#version 330 core
// The sky as a grid over the screen on the far plane, its colour worked out at the grid's
// corners: the gradient and the sun's glow are smooth enough to blend across a cell. Below
// the horizon it fades into the fog's colour, reached about 7 degrees down (SKY_FADE_BELOW);
// the renderer works the same out for the rows it draws (sky.hpp), and defines SKY_FADE_BELOW
// and SUN_GLOW.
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
