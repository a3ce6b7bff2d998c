#version 330 core
in vec4 vColor;
in vec3 vTurn;
out vec4 fragColor;
void main() {
  vec2 d = gl_PointCoord * 2.0 - 1.0;
  if (vTurn.z > 0.5) {
    vec2 r = vec2(vTurn.x * d.x - vTurn.y * d.y, vTurn.y * d.x + vTurn.x * d.y);
    if (abs(r.x) > 0.85 || abs(r.y) > 0.5) discard;
    fragColor = vColor;
    return;
  }
  float r = dot(d, d);
  if (r > 1.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * (1.0 - r * r));
}
