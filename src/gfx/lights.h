// Street lights: the light list built from a light model, the shader's five
// light slots (four chosen street lights and a fill light), the light values
// in the object space of the model being drawn, and the glows.
#pragma once
#include <cstdint>

#include "gfx/vecmath.h"

struct StreetLight {
    float position[3];       // centroid of one light-model triangle
    float color[3];          // the emissive colour of that triangle's material
    float direction[3];      // always straight down
    int32_t focus;           // always 5
    float distanceSquared;   // to the camera in the X-Z plane, this frame
    float headingAngle;      // radians between the view and the light, this frame
};

constexpr int MAX_STREET_LIGHTS = 200;
constexpr int SPOT_LIGHT_SLOTS = 4;    // the chosen street lights
constexpr int SHADER_LIGHT_SLOTS = 5;  // and the fill light
constexpr int MAX_LIGHT_GLOWS = 30;

extern StreetLight streetLights[MAX_STREET_LIGHTS];
extern int32_t streetLightCount;

// What the Light program receives: slots 0 to 3 the chosen street lights
// (parked far below the map when unused), slot 4 the fill light.
extern float lightSlotPositions[SHADER_LIGHT_SLOTS][4];
extern float lightSlotColors[SHADER_LIGHT_SLOTS][4];
extern float lightSlotDirections[SPOT_LIGHT_SLOTS][3];
extern int32_t lightSlotFocus[SPOT_LIGHT_SLOTS];

// The model matrix of the model about to be drawn, column-major; inverted in
// place by prepareLightUniforms.
extern float capturedModelview[16];
// The slots and the camera in that model's object space.
extern Vector3 objectLightPositions[SHADER_LIGHT_SLOTS];
extern Vector3 objectLightDirections[SPOT_LIGHT_SLOTS];
extern Vector3 objectCameraPosition;

// Ranks the lights by their distance to the camera and fills the slots from
// the nearest ones ahead of the view (or very close); no GL calls.
void chooseShaderLights();
// chooseShaderLights, then the samplers, colours and focus values to the bound Light program.
void selectShaderLights();
// The inverse of a column-major 4 x 4 matrix, into capturedModelview (source
// may be capturedModelview itself). A singular matrix gives the identity.
void invertModelviewInPlace(const float source[16]);
// Inverts capturedModelview and moves the slots and the camera into that object space.
void prepareLightUniforms();
// prepareLightUniforms for a model drawn without a transform of its own (the
// city, the garage): its object space is world space.
void prepareWorldLightUniforms();
// Sends the object-space positions, directions and camera to the bound Light program.
void uploadLightUniforms();
// An additive glow at each of the first 30 lights of the list, facing the camera eye.
void drawLightGlows();
