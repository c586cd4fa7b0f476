// Street lights: the light list, the shader's five lights and the glows.
#pragma once

extern float capturedModelview[16];

void selectShaderLights();
void prepareLightUniforms();
void uploadLightUniforms();
void drawLightGlows();
