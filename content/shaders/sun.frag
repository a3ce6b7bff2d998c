#version 330 core
in vec2 vAt;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
  float r = dot(vAt, vAt);
  if (r > 1.0) discard;
  fragColor = vec4(uSunColor * 1.5, smoothstep(1.0, 0.55, r));
}
