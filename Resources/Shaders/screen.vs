#version 330 core
// The full-screen quad that copies the off-screen framebuffer to the window.
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texcoord;

out vec2 Texcoord;

void main() {
    Texcoord = texcoord;
    gl_Position = vec4(position, 0.0, 1.0);
}
