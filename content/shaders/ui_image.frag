#version 330 core
// Pictures: an RGBA texture of their own, tinted by the vertex colour.
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uImage;
out vec4 fragColor;
void main() {
  fragColor = vColor * texture(uImage, vUv);
}
