#version 330 core
// The sampled texel tinted by the sprite's colour. Sprites without a texture are drawn with a
// 1 x 1 white one, so they show in their plain colour.
in vec2 Texcoord;

uniform sampler2D tex;
uniform vec4 Color;

out vec4 outColor;

void main() {
    outColor = texture(tex, Texcoord) * Color;
}
