#version 330 core
uniform vec4 Color;

out vec4 outColor;

void main() {
    outColor = Color;
}
