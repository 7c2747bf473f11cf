#version 330 core
// Sprites drawn in batches: each quad arrives already placed in the world, with its colour.
in vec3 position;
in vec2 texcoord;
in vec4 color;

uniform mat4 view;
uniform mat4 projection;

out vec2 Texcoord;
out vec4 Color;

void main() {
    Texcoord = texcoord;
    Color = color;
    gl_Position = projection * view * vec4(position, 1.0);
}
