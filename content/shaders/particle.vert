#version 330 core
// Pieces (particles that turn over) are hard-edged chips, turned by their angle; the rest
// (sparks, dust, spray, confetti) soft round dots.
layout(location = 0) in vec4 aPosSize;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aTurnPiece;
uniform mat4 uViewProj;
uniform float uPixelsPerMetre;
out vec4 vColor;
out vec3 vTurn;  // cosine and sine of the turn, and whether a piece
void main() {
  gl_Position = uViewProj * vec4(aPosSize.xyz, 1.0);
  gl_PointSize = clamp(aPosSize.w * uPixelsPerMetre / max(gl_Position.w, 0.1), 1.0, 64.0);
  vColor = aColor;
  vTurn = vec3(cos(aTurnPiece.x), sin(aTurnPiece.x), aTurnPiece.y);
}
