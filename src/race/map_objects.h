// The map's object list (a kind and a whole-number position per object, from
// the map's points folder) and loose props: box bodies of the race world tied
// to an entry of the list. Nothing in the game's flow uses them yet.
#pragma once
#include <cstddef>
#include <cstdint>

class RigidBody;

constexpr int MAP_OBJECT_CAPACITY = 50;

struct MapObject {
    int32_t kind = 0;            // read and written back, no other use
    int32_t x = 0, y = 0, z = 0;   // whole map units
    RigidBody* body = nullptr;   // the prop made for this entry, or none
};

extern MapObject mapObjects[MAP_OBJECT_CAPACITY];
extern int32_t mapObjectCount;        // the objects read from the file
extern int32_t savedMapObjectCount;   // the count saveMapObjects writes

// The object file's bytes: headerless little-endian int32 values, the count
// and then kind, x, y, z per object; a value past the end reads -1. Fills
// mapObjects: a count below 0 reads none, above the capacity the first 50.
// The bodies are not touched.
void readMapObjects(const uint8_t* data, size_t size);
// Reads base/maps/N/points/objects.dat. A missing file or a map outside 1 to
// 20 gives no objects.
void loadMapObjects(int mapNumber);
// Writes the list to base/maps/objects_1.dat, whatever map it came from.
void saveMapObjects();

// A box body of width x height x depth and the given mass at (x, y, z) in the
// race world, kept in mapObjects[index].body. It also collides as a box of
// 1 x 1 x 1 at its centre. Nothing is made without a race world, for an
// index outside the list or when the world's pools are full.
void createPropBody(float x, float y, float z, float width, float height, float depth, float mass, int index);
// Returns every prop body to the race world and clears the entries' pointers.
void freePropBodies();
// Clears the pointers only: the race world that held the bodies is gone.
void forgetPropBodies();

// The two passes over the list that draw nothing: one over the prop bodies'
// transforms, one over the positions (which ends with the colour white).
void drawMapObjectBodies();
void drawMapObjectPositions();
