#version 330 core
// Edges by contrast against the four diagonal neighbours; most pixels (flat ground, sky) stop
// after those five reads. An edge is blended along its direction from up to four more reads.
// The scene may be smaller than the window: each pixel looks at the scene's texel under it,
// and flat ones take the scene blended, so it stretches smoothly.
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  ivec2 at = ivec2(vUv / uTexel);
  float lm = luma(texelFetch(uScene, at, 0).rgb);
  float nw = luma(texelFetch(uScene, at + ivec2(-1, 1), 0).rgb);
  float ne = luma(texelFetch(uScene, at + ivec2(1, 1), 0).rgb);
  float sw = luma(texelFetch(uScene, at + ivec2(-1, -1), 0).rgb);
  float se = luma(texelFetch(uScene, at + ivec2(1, -1), 0).rgb);
  float lo = min(lm, min(min(nw, ne), min(sw, se)));
  float hi = max(lm, max(max(nw, ne), max(sw, se)));
  if (hi - lo < max(0.06, hi * 0.125)) {
    fragColor = vec4(texture(uScene, vUv).rgb, 1.0);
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
