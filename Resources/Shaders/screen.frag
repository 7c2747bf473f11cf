#version 330 core
in vec2 Texcoord;

uniform sampler2D screenTexture;

out vec4 outColor;

void main() {
    outColor = vec4(texture(screenTexture, Texcoord).rgb, 1.0);
}
