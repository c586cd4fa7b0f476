// Lean builds of the Light program, for the frame's shortcuts. A software
// rasteriser pays for every instruction at every pixel, so these leave out
// what adds nothing: a depth-only build for the depth pre-pass (the Light
// program's own vertex program, so every depth comes out the same), and builds
// without the highlights (a material without shininess has none) and, for
// RefInt 0, without the reflection. Every lean build, with the highlights or
// without, takes the spot axes of unit length, and one form of each serves
// four spots of focus 5. Large faces that fill the screen can ask for builds
// that take the terms of the lighting that are the same over a face, or linear
// across it, from the vertex program: the rasteriser then fetches fewer
// uniforms at every pixel, while its main thread does more for every face.
// Meshes of small faces can ask for builds that take the diffuse light itself
// from the vertices.
// The game binds lightProgram as always;
// a model drawn with it switches to the lean build its uniforms allow, with
// their values copied over, and back.
#pragma once

extern unsigned int depthProgram;   // 0 when it did not build

// Builds them, after the three programs of the set-up; any that fails is left
// out. The builds for spots of a focus other than 5, which the game's lights
// never have, are made from the shader files when a draw first needs one.
void buildLeanPrograms();

// With the Light program bound and the shortcuts on: binds the lean build
// that draws the same picture for the Light program's present uniforms and
// returns true; endLeanLightDraw then binds the Light program again.
bool beginLeanLightDraw();
void endLeanLightDraw();

// Which lean builds taken from now on pass the face terms from the vertex
// program (made when a draw first needs one): none (at start), all, or those
// of the meshes of large faces, which leanFaceTermsForMesh tells apart. Under
// DiffuseAtVertices all pass them and the diffuse light as well, worked out at
// the vertices: for meshes whose faces are small next to the lamps' pools of
// light, so that across one the light changes too little to show, and a few
// pixels across on screen, where the rasteriser would light many pixels along
// their edges twice (the cars). Materials with highlights take the face terms
// alone.
enum class LeanFaceTerms { None, All, LargeFaces, DiffuseAtVertices };
void setLeanFaceTerms(LeanFaceTerms wanted);
// Within a lean draw, before each mesh is drawn: whether its faces are large
// ones (the model's own measure). Under LargeFaces it binds the build with or
// without the face terms, with the same values; otherwise it does nothing.
void leanFaceTermsForMesh(bool largeFaces);
