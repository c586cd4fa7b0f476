#version 110
// Lit models: material texture times ambient, four street lights (spots that
// point down) and a fill light, plus the reflection texture on unit 1 scaled
// by RefInt. All positions and directions are in the model's object space.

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

float specularTerm(vec3 n, vec3 l, vec3 v) {
    // pow(x, 0) is undefined at x = 0: a material without shininess has no highlight.
    if (shininess <= 0.0) return 0.0;
    vec3 r = reflect(-l, n);
    return pow(max(dot(r, v), 0.0), shininess);
}

vec3 spotLight(vec4 position, vec3 direction, int focus, vec4 color, vec3 n, vec3 v, inout vec3 specular) {
    vec3 toLight = position.xyz - objectPosition;
    float d = length(toLight);
    vec3 l = toLight / max(d, 0.0001);
    float lambert = max(dot(n, l), 0.0);
    float axisLength = length(direction);
    vec3 axis = axisLength > 0.0 ? direction / axisLength : vec3(0.0, -1.0, 0.0);
    float cone = max(dot(-l, axis), 0.0);
    float focusFactor = focus > 0 ? pow(cone, float(focus) * CONE_SHARPNESS) : 1.0;
    float strength = STREET_LIGHT_INTENSITY * focusFactor * falloff(d);
    specular += color.rgb * specularTerm(n, l, v) * strength;
    // The lamp's own glass, right at the light, shines in the light's colour
    // whichever way it faces.
    float glass = 1.0 - smoothstep(LAMP_GLASS_RADIUS * 0.5, LAMP_GLASS_RADIUS, d);
    return color.rgb * (lambert * strength + STREET_LIGHT_INTENSITY * glass);
}

vec3 fillLight(vec4 position, vec4 color, vec3 n, vec3 v, inout vec3 specular) {
    vec3 l = normalize(position.xyz - objectPosition);
    specular += color.rgb * specularTerm(n, l, v);
    return color.rgb * max(dot(n, l), 0.0);
}

void main() {
    vec3 n = normalize(objectNormal);
    // The models are drawn two-sided: light the back of a face like its front.
    if (!gl_FrontFacing) n = -n;
    vec3 eye = cameraOri + cameraPos;
    vec3 v = normalize(eye - objectPosition);

    vec3 specular = vec3(0.0);
    vec3 diffuse = spotLight(lightPos, lightOri, lightFocus, lightColor, n, v, specular);
    diffuse += spotLight(light2Pos, light2Ori, light2Focus, light2Color, n, v, specular);
    diffuse += spotLight(light3Pos, light3Ori, light3Focus, light3Color, n, v, specular);
    diffuse += spotLight(light4Pos, light4Ori, light4Focus, light4Color, n, v, specular);
    diffuse += fillLight(light5Pos, light5Color, n, v, specular);

    vec4 base = texture2D(decal, gl_TexCoord[0].st);
    vec3 lighting = ambientColor.rgb * matAmbient.rgb + emissive.rgb + matDiffuse.rgb * diffuse;
    vec3 color = base.rgb * lighting + matSpecular.rgb * specular;
    color += RefInt * texture2D(decal2, reflectionCoord).rgb;
    gl_FragColor = vec4(color, base.a * matDiffuse.a);
}
