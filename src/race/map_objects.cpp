// The object file base/maps/N/points/objects.dat and the props made for its
// entries. The written copy goes to base/maps/objects_1.dat, a file no map
// reads.
#include "race/map_objects.h"

#include <GL/gl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gfx/vecmath.h"
#include "platform/byte_reader.h"
#include "platform/byte_writer.h"
#include "platform/physics.h"
#include "race/car_models.h"
#include "race/lifecycle.h"
#include "race/map_files.h"
#include "state/settings.h"

// Keeps a map's object list in one fixed array, writes it out again, and ties box bodies of the
// race world to its entries. Reading sets both counts alike; saving goes by savedMapObjectCount
// and copies it into mapObjectCount. The body pointers refer to bodies owned by raceSimulator, so
// freePropBodies has to run while that world exists, while forgetPropBodies is for after its
// destruction, as in endRace.
MapObject mapObjects[MAP_OBJECT_CAPACITY];
int32_t mapObjectCount = 0;
int32_t savedMapObjectCount = 0;

namespace {

// The int32 file convention of the map's point files: past the end reads -1.
int32_t nextInt(ByteReader& reader) { return reader.has(4) ? reader.i32() : -1; }

}   // namespace

void readMapObjects(const uint8_t* data, size_t size) {
    ByteReader reader(data, data ? size : 0);
    // A short file still yields as many entries as its count claims. With a count of 3 followed by
    // 20 bytes, the first object is complete, the second has its kind but -1 for x, y and z, and
    // the third is -1 throughout.
    mapObjectCount = std::clamp(nextInt(reader), 0, MAP_OBJECT_CAPACITY);
    for (int32_t k = 0; k < mapObjectCount; ++k) {
        MapObject& o = mapObjects[k];
        o.kind = nextInt(reader);
        o.x = nextInt(reader);
        o.y = nextInt(reader);
        o.z = nextInt(reader);
    }
    savedMapObjectCount = mapObjectCount;
}

void loadMapObjects(int mapNumber) {
    std::vector<uint8_t> bytes;
    // The map number is tested first, so no path is tried for one out of range. On failure only
    // the counts drop to 0; the old entries stay in the array.
    if (!isMapNumber(mapNumber) || !readWholeFile(mapFile(mapNumber, "points/objects.dat").c_str(), bytes)) {
        mapObjectCount = savedMapObjectCount = 0;
        return;
    }
    readMapObjects(bytes.data(), bytes.size());
}

void saveMapObjects() {
    // The count is a global that other code can write, so it is clamped before it bounds the loop
    // over the array.
    mapObjectCount = std::clamp(savedMapObjectCount, 0, MAP_OBJECT_CAPACITY);
    std::vector<uint8_t> out;
    appendI32(out, mapObjectCount);
    for (int32_t k = 0; k < mapObjectCount; ++k) {
        appendI32(out, mapObjects[k].kind);
        appendI32(out, mapObjects[k].x);
        appendI32(out, mapObjects[k].y);
        appendI32(out, mapObjects[k].z);
    }
    replaceFileSafely("base/maps/objects_1.dat", out.data(), out.size());
}

void createPropBody(float x, float y, float z, float width, float height, float depth, float mass, int index) {
    if (!raceSimulator || index < 0 || index >= MAP_OBJECT_CAPACITY) return;
    RigidBody* body = raceSimulator->createRigidBody();
    if (!body) return;
    body->setRestingThreshold(0.01f);
    body->setCollideWithinSet(true);
    Geometry* box = body->addGeometry();
    // The second box keeps the size the kit gives a new one: 1 x 1 x 1 at the centre.
    Geometry* core = body->addGeometry();
    // The body goes back to the pool if either box is missing, and the entry keeps the pointer it
    // had.
    if (!box || !core) {
        raceSimulator->freeRigidBody(body);
        return;
    }
    box->setBoxSize(width, height, depth);
    body->updateBoundingBox();
    body->setInertiaTensor(boxInertiaTensorFromVector(makePhysVector3(width, height, depth), mass));
    body->setMass(mass);
    mapObjects[index].body = body;
    body->setPosition(makePhysVector3(x, y, z));
}

void freePropBodies() {
    for (MapObject& o : mapObjects) {
        // Without a world there is nothing to return the body to, so the pointer is simply
        // dropped.
        if (o.body && raceSimulator) raceSimulator->freeRigidBody(o.body);
        o.body = nullptr;
    }
}

void forgetPropBodies() {
    for (MapObject& o : mapObjects) o.body = nullptr;
}

void drawMapObjectBodies() {
    for (int32_t k = 0; k < std::clamp(mapObjectCount, 0, MAP_OBJECT_CAPACITY); ++k) {
        if (!mapObjects[k].body) continue;
        const Matrix4 model = carBodyMatrix(mapObjects[k].body->getTransform()) * Matrix4();
        glPushMatrix();
        glMultMatrixf(model.m);
        glPopMatrix();
    }
}

void drawMapObjectPositions() {
    for (int32_t k = 0; k < std::clamp(savedMapObjectCount, 0, MAP_OBJECT_CAPACITY); ++k) {
        const float x = float(mapObjects[k].x), y = float(mapObjects[k].y), z = float(mapObjects[k].z);
        // The second translation undoes the first, which is why no matrix push and pop surrounds
        // them.
        glTranslatef(x, y, z);
        glTranslatef(-x, -y, -z);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
