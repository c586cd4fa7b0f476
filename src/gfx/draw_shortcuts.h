// The frame's shortcuts: ways of drawing the same picture for less work on a
// software rasteriser. Static geometry kept in buffer objects with the parts
// outside the view, or hidden behind the city's blocks, left out, a depth-only
// pass before the lit models so each pixel is lit once, the glow passes drawn
// off screen so that the back buffer still holds the scene, or worked out by
// the processor from the screen shrunk to their size, the reflection
// drawn straight into its texture, and work ordered so that the driver seldom
// waits for its rasteriser. They are used where the driver offers what they
// need; switched off, every frame takes the plain path, which the picture test
// compares them against.
#pragma once

// True unless a test switches the shortcuts off.
extern bool drawShortcutsAllowed;
// True unless a test switches off the hidden parts alone, to compare the
// pictures with and without them pixel for pixel.
extern bool hiddenPartsAllowed;
// True unless a test switches off the glow passes on the processor alone, to
// compare them with the glow's passes on its frame buffer.
extern bool glowOnCpuAllowed;

// Static geometry in buffer objects, with view culling.
bool bufferedGeometry();
// Parts of a large model left out where its box-shaped solids hide them.
bool hiddenPartsLeftOut();
// The depth-only pass before the lit models.
bool depthPrePass();
// Passes drawn into frame buffers of their own rather than copied out of the back buffer.
bool offscreenPasses();

// Full-screen layers drawn only where they change the picture.
bool coveredLayers();

// The glow's bright pass reads the screen shrunk to the glow's size by the
// driver's scaling copy, rather than a full copy (where the glow has a frame
// buffer of its own, so that the back buffer keeps the scene).
bool screenShrunkForGlow();

// The glow's bright and blur passes worked out by the processor from the
// shrunk screen (where the screen is shrunk for the glow). Each of those
// passes is a small picture that the rasteriser's threads must finish before
// the next can read it; the processor's loops cost less than those waits.
bool glowPassesOnCpu();

// The glow's two bright passes run as one pass (where the glow has a frame
// buffer of its own).
bool brightPassesInOne();

// A two-layer image (dark multiplied in, light added) drawn in one pass that
// blends with the fragment program's second colour.
bool imagePairsInOneDraw();

// The glow's luminance copied into its texture in the glow's own format
// rather than as luminance. The HDR passes read only its red channel, which a
// luminance copy takes from red as well, and the driver copies pixels of one
// format without converting each.
bool luminanceInGlowFormat();

// The race's back buffer cleared once, after the reflection, and the next race
// frame's reflection drawn at the end of this one, so that the cars' bodies,
// which show it, find it finished and the driver need not wait.
bool raceReflectionDrawnAhead();

// The menus' back buffer cleared once, after the garage's reflection has gone
// into its own frame buffer, rather than at the frame's start: the clear then
// joins the garage's drawing, and the driver need not finish a clear alone.
bool garageClearsAfterReflection();

// The race's overlays (the HUD, the countdown and the results) drawn with the
// fog off. They lie flat at eye depth 0 in their pixel projection, where the
// fog's factor is 1 and leaves every colour as it was; the rasteriser would
// still work the fog out at each of their pixels.
bool overlaysWithoutFog();

// A printed text drawn as one list of quads, rather than one display list
// per glyph with a move of the pen between: the driver sets up each draw on
// this thread, which the rasteriser's threads then wait for.
bool textInOneDraw();

// Hands what is drawn so far to the rasteriser, which would otherwise start on
// it only when the frame first needs its pixels; this thread goes on with the
// rest of the frame meanwhile.
void handToRasteriser();

// Draws with colour writes off: only the depth buffer changes. Pair with endDepthOnly.
void beginDepthOnly();
void endDepthOnly();
