#version 330 core
// Outside the shadow map's square the lookup finds the border, lit; near the square's edge
// the shadow fades out. Light is linear in the colour, so a texture multiplies the lit colour
// as it would the base.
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
#ifdef DITHERED
// A mesh giving way to a plainer one keeps a share of its pixels in a fixed pattern over the
// screen, and the plainer one the rest (uDither.y 1), so the two cross over without a pop.
uniform vec2 uDither;
const int kBayer[16] = int[](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);
#endif
out vec4 fragColor;
void main() {
#ifdef DITHERED
  ivec2 cell = ivec2(gl_FragCoord.xy) & 3;
  float threshold = (float(kBayer[cell.y * 4 + cell.x]) + 0.5) / 16.0;
  bool other = uDither.y > 0.5;
  if ((threshold < (other ? 1.0 - uDither.x : uDither.x)) == other) discard;
#endif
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
