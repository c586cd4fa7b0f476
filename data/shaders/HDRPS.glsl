#version 110
// Bright pass for the glow. Its result is blurred and added over the whole
// screen, so everything below the threshold must stay black: the night scene
// and the lit street stay out; lamps, flames, the nitro's green fire and the
// brightest lights come through. Brightness is the largest channel, so a
// saturated colour glows as much as white does. The pass runs twice a frame,
// the second time over its own result: what came through at full strength
// comes through again, weaker, while what only just passed the first time
// drops out. The threshold rises where last frame's glow (the luminance
// texture on unit 1) was near white, so a lit area does not bloom ever wider;
// below that the glow does not depend on the frame before, and a still scene
// gives the same picture frame after frame.
//
// Built with BRIGHT_PASS_TWICE 1, one pass gives what the two give: the second
// runs over the first one's result as the glow texture would hold it, in
// 255ths, with the same threshold, since both read the same luminance texel.

#ifndef BRIGHT_PASS_TWICE
#define BRIGHT_PASS_TWICE 0
#endif

uniform float exposure;
uniform float gamma;
uniform sampler2D decal;    // unit 0: the screen copy or the glow so far
uniform sampler2D decal2;   // unit 1: luminance of the previous frame's glow, in red

const float THRESHOLD = 0.45;
const float KNEE = 0.4;                // from the threshold to full strength
const float GLOW_STRENGTH = 0.63;      // with the exposure, the share of a bright pixel that glows
const float ADAPTATION_START = 0.85;   // previous glow luminance where the threshold starts to rise
const float ADAPTATION = 1.0;

vec3 brightPart(vec3 color, float threshold) {
    float brightness = max(color.r, max(color.g, color.b));
    float bright = pow(smoothstep(threshold, threshold + KNEE, brightness), gamma);
    return clamp(color * bright * (GLOW_STRENGTH + exposure), 0.0, 1.0);
}

void main() {
    vec2 uv = gl_TexCoord[0].st;
    float adapted = texture2D(decal2, uv).r;
    float threshold = THRESHOLD + ADAPTATION * max(adapted - ADAPTATION_START, 0.0);
    vec3 glow = brightPart(texture2D(decal, uv).rgb, threshold);
#if BRIGHT_PASS_TWICE
    glow = brightPart(floor(glow * 255.0 + 0.5) / 255.0, threshold);
#endif
    gl_FragColor = vec4(glow, 1.0);
}
