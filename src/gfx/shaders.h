// The Light, Blur and HDR shader programs, their uniform locations, and the
// uniforms the frames set.
#pragma once
#include <cstdint>

extern unsigned int lightProgram;
extern unsigned int blurProgram;
extern unsigned int hdrProgram;
// The HDR program built to run the glow's two bright passes as one, for the
// frame's shortcuts (see HDRPS.glsl); 0 when it did not build.
extern unsigned int brightPassTwiceProgram;

extern const float hdrExposure;   // 0.17
extern const float hdrGamma;      // 1.4

// Uniform locations, looked up once after each program linked; -1 until then.
struct LightUniforms {
    int32_t lightPos[5];     // vec4, object-space positions of the five lights
    int32_t lightColor[5];   // vec4
    int32_t lightOri[4];     // vec3, directions of lights 1 to 4
    int32_t lightFocus[4];   // int
    int32_t ambientColor;    // vec4
    int32_t matAmbient;      // vec4
    int32_t matDiffuse;      // vec4
    int32_t matSpecular;     // vec4
    int32_t emissive;        // vec4
    int32_t shininess;       // float
    int32_t cameraPos;       // looked up, never sent
    int32_t cameraOri;       // vec3, object-space camera position
    int32_t decal;           // sampler, unit 0
    int32_t decal2;          // sampler, unit 1 (reflection)
    int32_t refInt;          // float, "RefInt"
};
struct BlurUniforms {
    int32_t texOffset;   // vec4
    int32_t decal;
};
struct HdrUniforms {
    int32_t exposure;   // float
    int32_t gamma;      // float
    int32_t decal;
    int32_t decal2;     // luminance of the previous frame, unit 1
};
extern LightUniforms lightUniforms;

// The Light program's uniforms as the shader sources declare them, in the
// order of LightUniforms' fields: the look-up fills the fields from it.
struct LightUniformSlot {
    const char* name;
    int components;
    bool integer;
};
constexpr int LIGHT_UNIFORM_COUNT = int(sizeof(LightUniforms) / sizeof(int32_t));
extern const LightUniformSlot lightUniformSlots[LIGHT_UNIFORM_COUNT];
extern BlurUniforms blurUniforms;
extern HdrUniforms hdrUniforms;
extern HdrUniforms brightPassTwiceUniforms;
// The HDR uniforms' locations in a program built from HDRPS.glsl; all -1 for program 0.
HdrUniforms hdrUniformsOf(unsigned int program);

// The whole text of a shader file as a malloc'd NUL-terminated string that the
// caller frees with free(); null when the file does not open.
char* readShaderSource(const char* path);

// The three programs, Light, Blur, HDR, with all their uniform locations. False
// for a missing source file or a failed link (the log is shown in a message box
// captioned "Error linking shaders..." and written to standard error, with the
// compile logs that explain it). Then, quietly, brightPassTwiceProgram.
bool buildShaderPrograms();

// A program built quietly from shader source texts with `defines` put after
// their #version line; 0 when a text is missing or the link fails. For the
// lean builds of the frame's shortcuts. beforeLink, when given, gets the
// program with its shaders attached, for bindings that must precede the link.
unsigned int buildProgramVariant(const char* vertexText, const char* fragmentText, const char* defines,
                                 void (*beforeLink)(unsigned int program) = nullptr);

// Binds a program (0 returns to the fixed-function pipeline).
void useProgram(unsigned int program);
// The program the last useProgram bound.
unsigned int boundProgram();
// Whether the Light program is built and bound, so that its uniforms can be set.
bool lightProgramBound();
// The Light program's material uniforms.
void setMaterialUniforms(const float ambientColor[4], const float matAmbient[4], const float matDiffuse[4],
                         const float matSpecular[4], const float emissive[4], float shininess);
// The plain material the city, the cars and the garage are lit with: the
// given grey as the scene's ambient light, material ambient 0.5, diffuse
// white, no highlight and no glow of its own.
void setPlainMaterialUniforms(float ambient);
