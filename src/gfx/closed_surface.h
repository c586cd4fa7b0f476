// Whether a model's triangles enclose their volume, all facing outward. Seen
// from anywhere outside such a model, every pixel it covers is nearest to a
// front face: a ray from outside enters the model before it can leave it. Its
// back faces can then be culled for the same picture, which saves a software
// rasteriser the setup and the pixels of half the model's triangles. (Only a
// pixel where a back face drawn later tied the front face's depth, at a
// silhouette, and won under GL_LEQUAL now shows the front face.)
#pragma once

class MeshModel;

// True when the triangles the model's meshes draw pair up edge for edge (each
// edge, by vertex position, used once in each direction), none is degenerate,
// and each connected piece has a positive signed volume, that is, faces
// outward with counter-clockwise front faces. A model whose surfaces pass
// through themselves is taken at its word; the game's models do not.
bool enclosesFromOutside(const MeshModel& model);
