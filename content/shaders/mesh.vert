#version 330 core
// The mesh shader, built in variants by the renderer's defines: TEXTURED, SHADOWED, PRELIT
// and DITHERED (see MeshVariant). A software rasteriser runs both sides of a branch, so a draw that needs
// no texture or no shadow only saves their lookups, and the values passed to each pixel for
// them, when the code is left out; one whose light was worked out beforehand (PRELIT) skips
// the light. SKY_LIGHT_BELOW, SKY_LIGHT_ABOVE and SHADOW_DARKNESS are the light's numbers,
// which the renderer also uses to work light out beforehand (light.hpp).
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
#ifdef PRELIT
// Worked out beforehand (see bakedLight): the lit colour, and the sun's share of it.
layout(location = 4) in vec4 aLit;
#endif
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uColor;
uniform bool uUnlit;
uniform float uShine;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec2 uFog;
uniform vec3 uEye;
out vec4 vColor;  // fully lit, and the alpha
out float vFog;   // the fog's share, as a line in depth
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifdef SHADOWED
uniform mat4 uShadowMatrix;
// Where in the shadow map, and the share of the colour the sun gives, taken away in its shadow.
out vec4 vShadow;
#endif
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
#ifdef TEXTURED
  vUv = aUv;
#endif
  vec4 base = min(aColor, 1.0) * uColor;
#ifdef PRELIT
  vec3 full = aLit.rgb;
#else
  vec3 glow = max(aColor.rgb - 1.0, 0.0);
  vec3 lit = base.rgb;
  vec3 sun = vec3(0.0);
  if (!uUnlit) {
    vec3 n = uNormalMatrix * aNormal;
    float len = length(n);
    n = len > 1e-5 ? n / len : vec3(0.0, 1.0, 0.0);
    vec3 toSun = -uSunDir;
    float diffuse = max(dot(n, toSun), 0.0);
    // Sky light from above, a little bounce from below.
    lit = base.rgb * uAmbient * mix(SKY_LIGHT_BELOW, SKY_LIGHT_ABOVE, n.y * 0.5 + 0.5);
    sun = base.rgb * uSunColor * diffuse;
    if (uShine > 0.0 && diffuse > 0.0) {
      vec3 view = normalize(uEye - world.xyz);
      sun += uSunColor * uShine * pow(max(dot(n, normalize(toSun + view)), 0.0), 40.0);
    }
  }
  vec3 full = lit + sun + glow;
#endif
  vColor = vec4(full, base.a);
  gl_Position = uViewProj * world;
  // Fog by depth in the view, which is linear over a triangle however large: a level's
  // ground and roads are a few long triangles.
  vFog = (gl_Position.w - uFog.x) / max(uFog.y - uFog.x, 1e-3);
#ifdef SHADOWED
  // Shade and light share a hue closely enough that scaling the whole colour stands in for
  // taking the sun's part away.
#ifdef PRELIT
  float sunShare = aLit.a;
#else
  float sunShare =
      SHADOW_DARKNESS * clamp(dot(sun, vec3(1.0)) / max(dot(full, vec3(1.0)), 1e-4), 0.0, 1.0);
#endif
  vShadow = vec4((uShadowMatrix * world).xyz, sunShare);
#endif
}
