#include "gfx/shaders.h"

unsigned int lightProgram = 0;

// Binds a shader program through the shader extension.
void useProgram(unsigned int program) {}
// Sends the material values to the Light program.
void setMaterialUniforms(const float ambientColor[4], const float matAmbient[4], const float matDiffuse[4],
                         const float matSpecular[4], const float emissive[4], float shininess) {}
