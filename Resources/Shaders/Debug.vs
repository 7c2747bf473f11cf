#version 330 core
// Collider outlines: the unit square's corners placed by the box's model matrix.
in vec2 position;

uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;

void main() {
    gl_Position = projection * view * model * vec4(position, 0.0, 1.0);
}
