// Shadow volumes of the cars, cast from the sun: the silhouette edges of the
// faces lit by the sun are extruded away from it, the volume's front and back
// faces are counted in the stencil buffer (depth pass), and the pixels left
// inside it are blackened. The game's flow does not start it.
#pragma once
#include <cstdint>

class MeshModel;

constexpr int SHADOW_MAX_POINTS = 5000;
constexpr int SHADOW_MAX_FACES = 10000;
constexpr int SHADOW_CAR_MODELS = 5;   // car models 0 to 4 cast a shadow

struct ShadowFace {
    int32_t pointIndices[3];     // into the object's points
    float cornerNormals[3][3];
    // Edge j runs from corner j to corner (j + 1) mod 3: 1 + the index of
    // the face that shares it, 0 for none.
    int32_t neighbours[3];
    float plane[4];              // a, b, c, d: positive on the face's front side
    bool visible;                // lit by the light of the last castShadowVolume
};

struct ShadowObject {
    uint32_t faceCount;
    uint32_t pointCount;
    float points[SHADOW_MAX_POINTS][3];
    ShadowFace faces[SHADOW_MAX_FACES];
};

extern ShadowObject carShadowObjects[SHADOW_CAR_MODELS];
// The fixed sun of the shadows and the lens flare, in world coordinates.
extern float sunPosition[4];
extern float shadowLightPosition[4];   // the last result of transformVector4

// Copies the model's points, corners and corner normals; always 1. A model
// that does not fit (more points or faces than an object holds, or a corner
// outside its points) leaves the object empty.
int buildShadowObject(const MeshModel& model, ShadowObject& object);
// The face planes and the neighbour links, which castShadowVolume reads;
// run after buildShadowObject. Edges are shared by position, so a mesh that
// repeats a point for each face still closes.
void connectShadowObject(ShadowObject& object);
void drawShadowObject(const ShadowObject& object);
// light: x, y, z, w in the object's coordinates. Clears the stencil buffer,
// fills it with the volume and blackens the pixels inside it.
void castShadowVolume(ShadowObject& object, const float light[4]);
// vector = matrix (column-major) x vector, also copied into shadowLightPosition.
void transformVector4(const float matrix[16], float vector[4]);
// The shadows of the four race cars, with the camera's view as the modelview.
void drawCarShadows();

// The steps of castShadowVolume, apart for the tests.
void markLitFaces(ShadowObject& object, const float light[4]);
// Whether edge `edge` of a lit face bounds the volume: no neighbour, or an unlit one.
bool isSilhouetteEdge(const ShadowObject& object, int face, int edge);
// A point pushed away from the light: point + (point - light) x 100.
void extrudeFromLight(const float point[3], const float light[4], float result[3]);
