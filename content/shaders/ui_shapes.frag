#version 330 core
// Plain shapes need no texture lookup, which is most of the UI's pixels on a software
// rasteriser.
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
