// The Light, Blur and HDR shader programs and the uniforms the frames set.
#pragma once

extern unsigned int lightProgram;

// Binds a program (0 unbinds).
void useProgram(unsigned int program);
// The Light program's material uniforms.
void setMaterialUniforms(const float ambientColor[4], const float matAmbient[4], const float matDiffuse[4],
                         const float matSpecular[4], const float emissive[4], float shininess);
