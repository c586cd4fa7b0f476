#version 110
// Lit models. Lighting is done per fragment in the model's object space, where
// the game sends the light and camera positions; the reflection coordinates
// come from the eye-space normal because the models carry one texture set only.
// Built with LIGHT_REFLECTION 0 for the lean form that draws without the
// reflection, and with LIGHT_VERTEX_TERMS 1 for the lean forms that take the
// terms of the lighting that are the same all over a face, or linear across
// it, from here (see LightPS.glsl). LIGHT_VERTEX_DIFFUSE 1 (with the vertex
// terms, without highlights) works the diffuse light itself out here, for
// both sides of the face, for meshes of small faces (see LightPS.glsl).

#ifndef LIGHT_REFLECTION
#define LIGHT_REFLECTION 1
#endif
#ifndef LIGHT_HIGHLIGHTS
#define LIGHT_HIGHLIGHTS 1
#endif
#ifndef LIGHT_VERTEX_TERMS
#define LIGHT_VERTEX_TERMS 0
#endif
#ifndef LIGHT_VERTEX_DIFFUSE
#define LIGHT_VERTEX_DIFFUSE 0
#endif
#ifndef LIGHT_FOCUS
#define LIGHT_FOCUS 0
#endif
// How the terms the same at every vertex of a draw are declared: the
// face-term forms make them flat where the driver allows it.
#ifndef FACE_TERM
#define FACE_TERM varying
#endif

varying vec3 objectPosition;
varying vec3 objectNormal;
varying vec2 reflectionCoord;

#if LIGHT_VERTEX_TERMS
uniform vec4 lightPos;
uniform vec4 light2Pos;
uniform vec4 light3Pos;
uniform vec4 light4Pos;
uniform vec4 light5Pos;
uniform vec4 lightColor;
uniform vec4 light2Color;
uniform vec4 light3Color;
uniform vec4 light4Color;
uniform vec4 light5Color;
uniform vec3 lightOri;   // of unit length: these forms are lean ones
uniform vec3 light2Ori;
uniform vec3 light3Ori;
uniform vec3 light4Ori;
uniform vec4 ambientColor;
uniform vec4 matAmbient;
uniform vec4 matDiffuse;
uniform vec4 emissive;

// Linear across a face: from the point to each light, and how far along the
// spot's axis that is.
varying vec3 toSpot1;
varying vec3 toSpot2;
varying vec3 toSpot3;
varying vec3 toSpot4;
varying vec3 toFill;
varying vec4 alongAxes;
// The same all over a face: each light's colour times the material's diffuse
// colour, and the ambient and emissive light with the material's alpha.
FACE_TERM vec3 spotColour1;
FACE_TERM vec3 spotColour2;
FACE_TERM vec3 spotColour3;
FACE_TERM vec3 spotColour4;
FACE_TERM vec3 fillColour;
FACE_TERM vec4 unlit;

#if LIGHT_HIGHLIGHTS
uniform vec4 matSpecular;
uniform vec3 cameraOri;
uniform vec3 cameraPos;
// Each light's colour times the material's specular colour; from the point to the eye.
FACE_TERM vec3 shineColour1;
FACE_TERM vec3 shineColour2;
FACE_TERM vec3 shineColour3;
FACE_TERM vec3 shineColour4;
FACE_TERM vec3 shineColour5;
varying vec3 toEye;
#endif

#if LIGHT_VERTEX_DIFFUSE
uniform int lightFocus;
uniform int light2Focus;
uniform int light3Focus;
uniform int light4Focus;
// The diffuse light on the front and on the back of the face, less the
// texture: the fragment program takes the one its side shows.
varying vec3 diffuseFront;
varying vec3 diffuseBack;

// The spot terms as LightPS.glsl makes them at a fragment (falloff,
// focusFactor, coneStrength, spotShare there): keep the two alike.
const float CONE_SHARPNESS = 0.7;
const float STREET_LIGHT_INTENSITY = 1.5;
const float LAMP_GLASS_RADIUS = 1.0;

float falloff(float d) {
    return 1.0 / (1.0 + 0.015 * d + 0.0012 * d * d);
}

float spotAtVertex(float cone, int focus, float d) {
#if LIGHT_FOCUS == 5
    float focused = cone * cone * cone * sqrt(cone);
#else
    float focused = focus > 0 ? pow(cone, float(focus) * CONE_SHARPNESS) : 1.0;
#endif
    return STREET_LIGHT_INTENSITY * focused * falloff(d);
}

void addSpot(vec3 toSpot, float alongAxis, int focus, vec3 colour, vec3 n, inout vec3 front, inout vec3 back) {
    float squared = dot(toSpot, toSpot);
    float reciprocal = inversesqrt(max(squared, 0.00000001));
    float d = squared * reciprocal;
    vec3 l = toSpot * reciprocal;
    float strength = spotAtVertex(max(-alongAxis * reciprocal, 0.0), focus, d);
    float glass = STREET_LIGHT_INTENSITY * (1.0 - smoothstep(LAMP_GLASS_RADIUS * 0.5, LAMP_GLASS_RADIUS, d));
    float lambert = dot(n, l);
    front += colour * (max(lambert, 0.0) * strength + glass);
    back += colour * (max(-lambert, 0.0) * strength + glass);
}
#endif
#endif

void main() {
    objectPosition = gl_Vertex.xyz;
    objectNormal = gl_Normal;
    gl_TexCoord[0] = gl_MultiTexCoord0;

#if LIGHT_VERTEX_TERMS
    vec3 p = gl_Vertex.xyz;
    toSpot1 = lightPos.xyz - p;
    toSpot2 = light2Pos.xyz - p;
    toSpot3 = light3Pos.xyz - p;
    toSpot4 = light4Pos.xyz - p;
    toFill = light5Pos.xyz - p;
    alongAxes = vec4(dot(toSpot1, lightOri), dot(toSpot2, light2Ori), dot(toSpot3, light3Ori), dot(toSpot4, light4Ori));
    spotColour1 = matDiffuse.rgb * lightColor.rgb;
    spotColour2 = matDiffuse.rgb * light2Color.rgb;
    spotColour3 = matDiffuse.rgb * light3Color.rgb;
    spotColour4 = matDiffuse.rgb * light4Color.rgb;
    fillColour = matDiffuse.rgb * light5Color.rgb;
    unlit = vec4(ambientColor.rgb * matAmbient.rgb + emissive.rgb, matDiffuse.a);
#if LIGHT_HIGHLIGHTS
    shineColour1 = matSpecular.rgb * lightColor.rgb;
    shineColour2 = matSpecular.rgb * light2Color.rgb;
    shineColour3 = matSpecular.rgb * light3Color.rgb;
    shineColour4 = matSpecular.rgb * light4Color.rgb;
    shineColour5 = matSpecular.rgb * light5Color.rgb;
    toEye = cameraOri + cameraPos - p;
#endif
#if LIGHT_VERTEX_DIFFUSE
    vec3 n = normalize(gl_Normal);
    vec3 front = vec3(0.0);
    vec3 back = vec3(0.0);
    addSpot(toSpot1, alongAxes.x, lightFocus, spotColour1, n, front, back);
    addSpot(toSpot2, alongAxes.y, light2Focus, spotColour2, n, front, back);
    addSpot(toSpot3, alongAxes.z, light3Focus, spotColour3, n, front, back);
    addSpot(toSpot4, alongAxes.w, light4Focus, spotColour4, n, front, back);
    float fill = dot(n, normalize(toFill));
    diffuseFront = front + fillColour * max(fill, 0.0);
    diffuseBack = back + fillColour * max(-fill, 0.0);
#endif
#endif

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
