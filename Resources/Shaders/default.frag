#version 330 core
// The sampled texel tinted by the sprite's colour. Sprites without a texture are drawn with a
// 1 x 1 white one, so they show in their plain colour. Fully transparent texels are dropped so
// they leave no depth behind: the clear parts of a near sprite never hide what is drawn after it.
in vec2 Texcoord;

uniform sampler2D tex;
uniform vec4 Color;

out vec4 outColor;

void main() {
    outColor = texture(tex, Texcoord) * Color;
    if (outColor.a < 1.0 / 255.0) {
        discard;
    }
}
