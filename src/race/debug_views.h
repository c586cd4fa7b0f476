// Debug views that mark points of the map with spheres (the sun, the course's
// waypoints, the pedestrian spawn points), and a mouse-steering reader that
// turns sideways cursor movement into a steering value. Nothing in the game's
// flow calls them.
#pragma once

// -0.6 .. 0.6, written only by steerWithMouse; nothing reads it yet.
extern float mouseSteering;

// Reads the cursor and, unless it rests at (400, 300), puts it back there and
// turns its sideways offset into steering, the faster the further the
// steering is already turned, scaled by the settings' mouse sensitivity.
void steerWithMouse();

// Spheres drawn in the current modelview, each translated to its point and
// back: a yellowish one of radius 3 above the sun, one of radius 3 at every
// waypoint (texture 1), a small one of radius 0.6 at every spawn point
// (texture 7).
void drawDebugSphere();
void drawWaypointSpheres();
void drawSpawnPointSpheres();
