#version 330 core
// The sampled texel tinted by the quad's colour; fully transparent texels are dropped, as for a
// sprite drawn on its own, so they leave no depth behind.
in vec2 Texcoord;
in vec4 Color;

uniform sampler2D tex;

out vec4 outColor;

void main() {
    outColor = texture(tex, Texcoord) * Color;
    if (outColor.a < 1.0 / 255.0) {
        discard;
    }
}
