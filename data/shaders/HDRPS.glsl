#version 110
// Bright pass for the glow. Its result is blurred and added over the whole
// screen, so everything below the threshold must stay black: the night scene
// and the lit street stay out, lamps, flames and the brightest lights come
// through. The pass runs twice a frame, the second time over its own result:
// the gamma shapes the bright factor rather than the colour, so what came
// through at full strength keeps its colour and strength, while what only just
// passed the first time fades in the second. The threshold rises where last
// frame's glow (the luminance texture on unit 1) was near white, so a lit
// area does not bloom ever wider; below that the glow does not depend on the
// frame before, and a still scene gives the same picture frame after frame.

uniform float exposure;
uniform float gamma;
uniform sampler2D decal;    // unit 0: the screen copy or the glow so far
uniform sampler2D decal2;   // unit 1: luminance of the previous frame's glow

const vec3 LUMINANCE = vec3(0.299, 0.587, 0.114);
const float THRESHOLD = 0.4;
const float KNEE = 0.4;               // from the threshold to full brightness
const float ADAPTATION_START = 0.85;   // previous glow luminance where the threshold starts to rise
const float ADAPTATION = 1.0;

void main() {
    vec2 uv = gl_TexCoord[0].st;
    vec3 color = texture2D(decal, uv).rgb;
    float luminance = dot(color, LUMINANCE);
    float adapted = texture2D(decal2, uv).r;
    float threshold = THRESHOLD + ADAPTATION * max(adapted - ADAPTATION_START, 0.0);
    float bright = pow(smoothstep(threshold, threshold + KNEE, luminance), gamma);
    vec3 glow = color * bright * (1.0 + exposure);
    gl_FragColor = vec4(clamp(glow, 0.0, 1.0), 1.0);
}
