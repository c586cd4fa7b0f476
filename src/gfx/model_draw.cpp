#include "gfx/model.h"

// Draws every mesh in the current modelview.
void MeshModel::draw(bool cullFar) {}
// Flattens the meshes' triangles into flatTriangles.
void MeshModel::buildFlatTriangles() {}
void MeshModel::drawWithCubeMap() {}
void MeshModel::drawFlatTwoPass() {}
void MeshModel::drawSphereMapped() {}
void MeshModel::drawReflectiveOverlay() {}
void MeshModel::sortFlatTriangles(float x, float y, float z) {}
void MeshModel::buildSprites() {}
