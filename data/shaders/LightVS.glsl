#version 110
// Lit models. Lighting is done per fragment in the model's object space, where
// the game sends the light and camera positions; the reflection coordinates
// come from the eye-space normal because the models carry one texture set only.

varying vec3 objectPosition;
varying vec3 objectNormal;
varying vec2 reflectionCoord;

void main() {
    objectPosition = gl_Vertex.xyz;
    objectNormal = gl_Normal;
    gl_TexCoord[0] = gl_MultiTexCoord0;

    // Sphere-map style lookup: the eye ray mirrored about the eye-space normal.
    vec3 eyeRay = normalize(vec3(gl_ModelViewMatrix * gl_Vertex));
    vec3 eyeNormal = normalize(gl_NormalMatrix * gl_Normal);
    vec3 r = reflect(eyeRay, eyeNormal);
    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
    reflectionCoord = r.xy / max(m, 0.0001) + 0.5;

    // The same transform as the fixed-function passes, so depths agree exactly.
    gl_Position = ftransform();
}
