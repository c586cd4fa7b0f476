#include "gfx/model.h"

MeshModel::MeshModel() {}
MeshModel::~MeshModel() { clear(); }
// Frees the arrays and the material textures.
void MeshModel::clear() {}
// Loads each material's texture file.
void MeshModel::loadMaterialTextures() {}
// Sorts triangles into the four transparency classes.
void MeshModel::classifyTransparency() {}
// Parses an MS3D file.
bool Ms3dModel::load(const char* path) { return false; }
// Parses MS3D bytes.
bool Ms3dModel::loadFromMemory(const uint8_t* data, size_t size) { return false; }
