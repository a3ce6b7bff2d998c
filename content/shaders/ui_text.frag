#version 330 core
// Text: the font atlas holds one coverage value a texel.
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uFont;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor.rgb, vColor.a * texture(uFont, vUv).r);
}
