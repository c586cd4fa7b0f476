#version 110
// Separable Gaussian blur over nine taps. texOffset.xy is the step between taps
// (one texel of the 256 x 256 glow texture), texOffset.zw the direction:
// (1, 0) blurs along x, (0, 1) along y. The weights sum to one.

uniform vec4 texOffset;
uniform sampler2D decal;

void main() {
    vec2 uv = gl_TexCoord[0].st;
    vec2 stride = texOffset.xy * texOffset.zw;
    vec4 sum = texture2D(decal, uv) * 0.2270270270;
    sum += (texture2D(decal, uv + stride) + texture2D(decal, uv - stride)) * 0.1945945946;
    sum += (texture2D(decal, uv + 2.0 * stride) + texture2D(decal, uv - 2.0 * stride)) * 0.1216216216;
    sum += (texture2D(decal, uv + 3.0 * stride) + texture2D(decal, uv - 3.0 * stride)) * 0.0540540541;
    sum += (texture2D(decal, uv + 4.0 * stride) + texture2D(decal, uv - 4.0 * stride)) * 0.0162162162;
    gl_FragColor = sum;
}
