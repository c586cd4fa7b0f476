// Viewport and projection, the render-target textures, the screen copy, the
// sky, the post-process passes and the reflection render.
#pragma once

struct GLUquadric;

extern unsigned int environmentCubeMap;
extern unsigned int screenCopyTexture;
extern unsigned int glowTexture;
extern unsigned int luminanceTexture;
extern unsigned int reflectionTexture;
// The cube map's face targets in the order they are created and rendered: +X, -X, +Y, -Y, +Z, -Z.
extern const unsigned int cubeMapFaceTargets[6];

constexpr int REFLECTION_SIZE = 256;   // the reflection texture and each cube-map face

extern float skyScroll;   // the clouds' drift, grows for the whole run

// Viewport and projection for a window of this size: in a race a field of view
// that widens with the player's speed, in the menus a narrow one for the garage.
void resizeViewport(int width, int height);
// Clears the window's depths, and its colours too where asked. The stencil
// bits share the depth's words, so they are cleared with them: the driver then
// fills whole words instead of keeping those bits, and nothing reads the
// stencil without clearing it first.
void clearWindow(bool colours);
// Creates the cube map and the four 2D render targets, once, at GL set-up.
void createRenderTargets();
// Copies the finished 3D picture (the resolution's size) into screenCopyTexture.
void copyScreenToTexture();
// Shows the screen copy over the whole 800 x 600 overlay (the current
// projection), as the HUD and the menus do before they add the glow. When the
// glow passes ran off screen the back buffer still holds that picture; only
// its depths are cleared, as the covering quad would have let every later
// overlay pass.
void drawScreenCopy();
// The screen copy with the glow added over it: the picture the HUD and the
// menus draw their overlays on.
void drawScreenCopyWithGlow();
// The screen copy, then the glow chain of four passes, as the race and the
// garage background end their 3D picture. Where the glow passes draw off
// screen and the driver can scale a copy, the bright pass reads the screen
// shrunk to the glow's size instead, and the screen copy is left as it was:
// the back buffer keeps the picture.
void copyScreenAndRunGlowPasses();
// Projection set to one unit per pixel of a width x height area; the
// modelview is current afterwards. Pair with popPixelProjection, which also
// loads the identity modelview.
void pushPixelProjection(int width, int height);
void popPixelProjection();
// Renders the reflection texture: in a race (true) the city seen from the
// player's car toward the chase camera, mirrored; in the menus the garage.
// True when it went into its own frame buffer and left the window as it was;
// on screen it clears the whole back buffer first.
bool renderReflection(bool race);
// The race's reflection for the next frame, drawn at the end of this one (off
// screen only; without frame buffers nothing is drawn): the bodies that show it
// then find it finished instead of waiting for the rasteriser. Nothing it is
// drawn from (the player's car, the camera, the lights chosen) changes between
// the end of a race frame and the start of the next. takePreparedRaceReflection
// says whether the frame before drew one that this frame may use (its
// shortcuts on), and forgets it; the other frames and a race's start and end
// forget it too.
void prepareNextRaceReflection();
bool takePreparedRaceReflection();
void forgetPreparedRaceReflection();
// One pass of the glow chain: program 3 (HDR bright pass) or 2 (blur); pass 0
// reads the screen copy (within copyScreenAndRunGlowPasses, the shrunk screen
// where it made one), every other pass the glow texture. The result goes to
// the glow texture, and Blur pass 2's also to the luminance texture.
void postProcessPass(int program, int pass);
// The race sky: a dark dome and two drifting cloud layers, in the camera's modelview.
void drawSky();
// Five textured faces (no floor) of a box centred on x and z, standing on y.
void drawSkyBox(float x, float y, float z, float width, float height, float depth);
// Renders the six cube-map faces seen from (x, y, z), turned by the player car's rotation.
void renderEnvironmentCubeMap(float x, float y, float z);

// The GLU quadric of the sky's spheres, with smooth normals and texture
// coordinates; made on first use and kept.
extern GLUquadric* skyQuadric;
GLUquadric* skyQuadricObject();
