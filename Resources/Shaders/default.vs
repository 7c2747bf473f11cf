#version 330 core
// Sprites and particles: the unit quad placed by its world matrix, seen through the camera.
in vec2 position;
in vec2 texcoord;

uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;

out vec2 Texcoord;

void main() {
    Texcoord = texcoord;
    gl_Position = projection * view * model * vec4(position, 0.0, 1.0);
}
