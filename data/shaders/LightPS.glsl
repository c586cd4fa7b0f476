#version 110
// Lit models: material texture times ambient, four street lights (spots that
// point down) and a fill light, plus the reflection texture on unit 1 scaled
// by RefInt. All positions and directions are in the model's object space.
//
// The game also builds lean forms of this program that leave out a term its
// uniforms of the moment make zero, since a software rasteriser pays for every
// instruction of every pixel: LIGHT_HIGHLIGHTS 0 for a material without
// shininess, LIGHT_REFLECTION 0 for RefInt 0. The full form has both. The
// lean forms also take the spot axes already of unit length (LIGHT_UNIT_AXES
// 1), and LIGHT_FOCUS 5 is the form for four spots of focus 5, whose cone
// power of 3.5 is three products and a square root.
//
// The lean forms also find a direction and its length from one inverse
// square root (LIGHT_ONE_ROOT 1) instead of a square root and three divisions:
// on a software rasteriser a division costs several products, and the result
// differs from the full form's only in the last bits.
//
// LIGHT_VERTEX_TERMS 1 (lean forms only, with unit axes) takes from the vertex
// program the terms that are the same all over a face or linear across it:
// the way from the point to each light, each spot's distance along its axis,
// the light colours times the material's. The software rasteriser fetches a
// uniform anew for every few pixels but interpolates a varying for a few
// products; its main thread pays instead, for every face. So these forms are
// for large faces that fill the screen (the garage, the city's roads and
// walls), not for meshes of many small faces.
//
// LIGHT_VERTEX_DIFFUSE 1 (with the vertex terms, without highlights) takes the
// diffuse light whole from the vertex program, worked out at the vertices for
// both sides of the face. That is for the cars' meshes: their faces are small
// next to the pools of the lamps' light, so across one the light changes too
// little to show, and a few pixels across on screen, where the rasteriser,
// which lights every pixel of each block of pixels a face touches, would
// light many of them twice or more.

#ifndef LIGHT_HIGHLIGHTS
#define LIGHT_HIGHLIGHTS 1
#endif
#ifndef LIGHT_REFLECTION
#define LIGHT_REFLECTION 1
#endif
#ifndef LIGHT_UNIT_AXES
#define LIGHT_UNIT_AXES 0
#endif
#ifndef LIGHT_FOCUS
#define LIGHT_FOCUS 0
#endif
#ifndef LIGHT_VERTEX_TERMS
#define LIGHT_VERTEX_TERMS 0
#endif
// How the terms the same at every vertex of a draw are declared: the
// face-term forms make them flat where the driver allows it.
#ifndef FACE_TERM
#define FACE_TERM varying
#endif
#ifndef LIGHT_VERTEX_DIFFUSE
#define LIGHT_VERTEX_DIFFUSE 0
#endif
#ifndef LIGHT_ONE_ROOT
#define LIGHT_ONE_ROOT 0
#endif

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
uniform vec3 lightOri;
uniform vec3 light2Ori;
uniform vec3 light3Ori;
uniform vec3 light4Ori;
uniform int lightFocus;
uniform int light2Focus;
uniform int light3Focus;
uniform int light4Focus;

uniform vec4 ambientColor;
uniform vec4 matAmbient;
uniform vec4 matDiffuse;
uniform vec4 matSpecular;
uniform vec4 emissive;
uniform float shininess;

uniform vec3 cameraOri;   // the camera in object space
uniform vec3 cameraPos;   // an offset of the eye point; the game leaves it at zero

uniform sampler2D decal;    // unit 0: the material texture
uniform sampler2D decal2;   // unit 1: the reflection texture
uniform float RefInt;

varying vec3 objectPosition;
varying vec3 objectNormal;
varying vec2 reflectionCoord;

#if LIGHT_VERTEX_TERMS
varying vec3 toSpot1;
varying vec3 toSpot2;
varying vec3 toSpot3;
varying vec3 toSpot4;
varying vec3 toFill;
varying vec4 alongAxes;
FACE_TERM vec3 spotColour1;
FACE_TERM vec3 spotColour2;
FACE_TERM vec3 spotColour3;
FACE_TERM vec3 spotColour4;
FACE_TERM vec3 fillColour;
FACE_TERM vec4 unlit;
#if LIGHT_HIGHLIGHTS
FACE_TERM vec3 shineColour1;
FACE_TERM vec3 shineColour2;
FACE_TERM vec3 shineColour3;
FACE_TERM vec3 shineColour4;
FACE_TERM vec3 shineColour5;
varying vec3 toEye;
#endif
#if LIGHT_VERTEX_DIFFUSE
#if LIGHT_HIGHLIGHTS
#error "the diffuse light from the vertices is for forms without highlights"
#endif
varying vec3 diffuseFront;
varying vec3 diffuseBack;
#endif
#endif

// Distance falloff of the street lights: full strength under the lamp, a few
// per cent at a hundred units, nothing from a light parked far below the map.
float falloff(float d) {
    return 1.0 / (1.0 + 0.015 * d + 0.0012 * d * d);
}

// The focus sharpens the cone: a lamp nine units up lights a pool some ten
// units across on the road below it, and the garage's four ceiling lamps light
// the car without washing it out.
const float CONE_SHARPNESS = 0.7;
const float STREET_LIGHT_INTENSITY = 1.5;
const float LAMP_GLASS_RADIUS = 1.0;

// The unit direction along toLight, and its length in d; 1 / max(d, 0.0001)
// in reciprocal.
vec3 directionOf(vec3 toLight, out float d, out float reciprocal) {
#if LIGHT_ONE_ROOT
    float squared = dot(toLight, toLight);
    reciprocal = inversesqrt(max(squared, 0.00000001));
    d = squared * reciprocal;
    return toLight * reciprocal;
#else
    d = length(toLight);
    reciprocal = 1.0 / max(d, 0.0001);
    return toLight / max(d, 0.0001);
#endif
}

vec3 directionOf(vec3 toLight, out float d) {
    float reciprocal;
    return directionOf(toLight, d, reciprocal);
}

vec3 toSpotLight(vec4 position, out float d) {
    return directionOf(position.xyz - objectPosition, d);
}

float focusFactor(float cone, int focus) {
#if LIGHT_FOCUS == 5
    return cone * cone * cone * sqrt(cone);
#else
    return focus > 0 ? pow(cone, float(focus) * CONE_SHARPNESS) : 1.0;
#endif
}

// A spot's strength at distance d, for the cosine between its axis and the way from it.
float coneStrength(float cone, int focus, float d) {
    return STREET_LIGHT_INTENSITY * focusFactor(cone, focus) * falloff(d);
}

float spotStrength(vec3 direction, int focus, vec3 l, float d) {
#if LIGHT_UNIT_AXES
    vec3 axis = direction;
#else
    float axisLength = length(direction);
    vec3 axis = axisLength > 0.0 ? direction / axisLength : vec3(0.0, -1.0, 0.0);
#endif
    return coneStrength(max(dot(-l, axis), 0.0), focus, d);
}

// What a spot gives a point, less the light's colour. The lamp's own glass,
// right at the light, shines in the light's colour whichever way it faces.
float spotShare(vec3 n, vec3 l, float d, float strength) {
    float lambert = max(dot(n, l), 0.0);
    float glass = 1.0 - smoothstep(LAMP_GLASS_RADIUS * 0.5, LAMP_GLASS_RADIUS, d);
    return lambert * strength + STREET_LIGHT_INTENSITY * glass;
}

vec3 spotLight(vec4 position, vec3 direction, int focus, vec4 color, vec3 n) {
    float d;
    vec3 l = toSpotLight(position, d);
    return color.rgb * spotShare(n, l, d, spotStrength(direction, focus, l, d));
}

vec3 fillLight(vec4 position, vec4 color, vec3 n) {
    vec3 l = normalize(position.xyz - objectPosition);
    return color.rgb * max(dot(n, l), 0.0);
}

float highlight(vec3 n, vec3 l, vec3 v) {
    vec3 r = reflect(-l, n);
    return pow(max(dot(r, v), 0.0), shininess);
}

vec3 spotHighlight(vec4 position, vec3 direction, int focus, vec4 color, vec3 n, vec3 v) {
    float d;
    vec3 l = toSpotLight(position, d);
    return color.rgb * highlight(n, l, v) * spotStrength(direction, focus, l, d);
}

// The highlights of all five lights. Only a material with shininess has any
// (pow(x, 0) is undefined at x = 0).
vec3 highlights(vec3 n, vec3 v) {
    vec3 specular = spotHighlight(lightPos, lightOri, lightFocus, lightColor, n, v);
    specular += spotHighlight(light2Pos, light2Ori, light2Focus, light2Color, n, v);
    specular += spotHighlight(light3Pos, light3Ori, light3Focus, light3Color, n, v);
    specular += spotHighlight(light4Pos, light4Ori, light4Focus, light4Color, n, v);
    specular += light5Color.rgb * highlight(n, normalize(light5Pos.xyz - objectPosition), v);
    return specular;
}

#if LIGHT_VERTEX_TERMS
// A spot from its interpolated terms: the direction to it, its distance and
// its strength, as toSpotLight and spotStrength make them.
void spotTerms(vec3 toSpot, float alongAxis, int focus, out vec3 l, out float d, out float strength) {
    float reciprocal;
    l = directionOf(toSpot, d, reciprocal);
    strength = coneStrength(max(-alongAxis * reciprocal, 0.0), focus, d);
}

void main() {
#if LIGHT_VERTEX_DIFFUSE
    vec3 diffuse = gl_FrontFacing ? diffuseFront : diffuseBack;
#else
    vec3 n = normalize(objectNormal);
    if (!gl_FrontFacing) n = -n;

    vec3 l1, l2, l3, l4;
    float d1, d2, d3, d4, s1, s2, s3, s4;
    spotTerms(toSpot1, alongAxes.x, lightFocus, l1, d1, s1);
    spotTerms(toSpot2, alongAxes.y, light2Focus, l2, d2, s2);
    spotTerms(toSpot3, alongAxes.z, light3Focus, l3, d3, s3);
    spotTerms(toSpot4, alongAxes.w, light4Focus, l4, d4, s4);
    vec3 l5 = normalize(toFill);
    vec3 diffuse = spotColour1 * spotShare(n, l1, d1, s1);
    diffuse += spotColour2 * spotShare(n, l2, d2, s2);
    diffuse += spotColour3 * spotShare(n, l3, d3, s3);
    diffuse += spotColour4 * spotShare(n, l4, d4, s4);
    diffuse += fillColour * max(dot(n, l5), 0.0);
#endif

    vec4 base = texture2D(decal, gl_TexCoord[0].st);
    vec3 color = base.rgb * (unlit.rgb + diffuse);
#if LIGHT_HIGHLIGHTS
    // These forms are drawn only with shininess.
    vec3 v = normalize(toEye);
    color += shineColour1 * highlight(n, l1, v) * s1;
    color += shineColour2 * highlight(n, l2, v) * s2;
    color += shineColour3 * highlight(n, l3, v) * s3;
    color += shineColour4 * highlight(n, l4, v) * s4;
    color += shineColour5 * highlight(n, l5, v);
#endif
#if LIGHT_REFLECTION
    color += RefInt * texture2D(decal2, reflectionCoord).rgb;
#endif
    gl_FragColor = vec4(color, base.a * unlit.a);
}
#else
void main() {
    vec3 n = normalize(objectNormal);
    // The models are drawn two-sided: light the back of a face like its front.
    if (!gl_FrontFacing) n = -n;

    vec3 diffuse = spotLight(lightPos, lightOri, lightFocus, lightColor, n);
    diffuse += spotLight(light2Pos, light2Ori, light2Focus, light2Color, n);
    diffuse += spotLight(light3Pos, light3Ori, light3Focus, light3Color, n);
    diffuse += spotLight(light4Pos, light4Ori, light4Focus, light4Color, n);
    diffuse += fillLight(light5Pos, light5Color, n);

    vec4 base = texture2D(decal, gl_TexCoord[0].st);
    vec3 lighting = ambientColor.rgb * matAmbient.rgb + emissive.rgb + matDiffuse.rgb * diffuse;
    vec3 color = base.rgb * lighting;
#if LIGHT_HIGHLIGHTS
    if (shininess > 0.0) {
        vec3 eye = cameraOri + cameraPos;
        color += matSpecular.rgb * highlights(n, normalize(eye - objectPosition));
    }
#endif
#if LIGHT_REFLECTION
    color += RefInt * texture2D(decal2, reflectionCoord).rgb;
#endif
    gl_FragColor = vec4(color, base.a * matDiffuse.a);
}
#endif
