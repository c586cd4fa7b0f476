#version 110
// Lit models. Lighting is done per fragment in the model's object space, where
// the game sends the light and camera positions; the reflection coordinates
// come from the eye-space normal because the models carry one texture set only.
// Built with LIGHT_REFLECTION 0 for the lean form that draws without the
// reflection (see LightPS.glsl).

#ifndef LIGHT_REFLECTION
#define LIGHT_REFLECTION 1
#endif

varying vec3 objectPosition;
varying vec3 objectNormal;
varying vec2 reflectionCoord;

void main() {
    objectPosition = gl_Vertex.xyz;
    objectNormal = gl_Normal;
    gl_TexCoord[0] = gl_MultiTexCoord0;

#if LIGHT_REFLECTION
    // Sphere-map style lookup: the eye ray mirrored about the eye-space normal.
    vec3 eyeRay = normalize(vec3(gl_ModelViewMatrix * gl_Vertex));
    vec3 eyeNormal = normalize(gl_NormalMatrix * gl_Normal);
    vec3 r = reflect(eyeRay, eyeNormal);
    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
    reflectionCoord = r.xy / max(m, 0.0001) + 0.5;
#else
    reflectionCoord = vec2(0.0);
#endif

    // The same transform as the fixed-function passes, so depths agree exactly.
    gl_Position = ftransform();
}
