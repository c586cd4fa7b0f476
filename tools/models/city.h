// The night-time city that every map shares: a grid of streets with rounded
// junctions, blocks of buildings and parks, a wall round it and a skyline
// beyond. The maps differ only in their courses and street lights.
#pragma once
#include <vector>

#include "geom.h"
#include "mesh.h"
#include "texture_store.h"

namespace models {

constexpr int kColumns = 6;                 // streets along z
constexpr int kRows = 7;                    // streets along x
constexpr float kRoadHalfWidth = 13;        // asphalt, kerb to kerb 26
constexpr float kKerbRadius = 35;           // rounded kerbs at the block corners
constexpr float kJunctionHalf = kRoadHalfWidth + kKerbRadius;
constexpr float kPavementWidth = 6;
constexpr float kKerbHeight = 0.15f;
constexpr float kRoadLift = 0.03f;          // asphalt drawn just above the physical ground
constexpr float kBuildingSetback = 9;       // from the kerb to the nearest facade
constexpr float kWallLine = 615;            // the city wall, |x| and |z|

// A start point of the game's table: where car 0 stands (the others at +4.5 z each).
struct StartPoint {
    float x, y, z;
};
extern const StartPoint kStartPoints[7];
// The start point of each map 1..20 (index into kStartPoints). Maps 16 to 20
// have no entry in the game's table and use map 1's.
int startPointOfMap(int map);

struct Building {
    Vec2 centre;
    Vec2 half;           // axis-aligned footprint half sizes
    float height;
    int facade;
    float uOffset, vOffset;
};

struct Tree {
    Vec2 position;
    float size;
};

class City {
public:
    City();

    float columnX(int c) const { return columnX_[c]; }
    // Centre line of row street r at x (rows 0 and 2 shift sideways between
    // columns 3 and 4, so that both starting grids of each lie on it).
    float rowZ(int r, float x) const;
    Vec2 node(int c, int r) const { return {columnX_[c], rowZ(r, columnX_[c])}; }
    float ground(float x, float z) const;   // height of the physical ground

    // True on asphalt (streets and junctions).
    bool onRoad(Vec2 p) const;
    // Distance from p to the nearest building footprint (negative inside).
    float buildingDistance(Vec2 p) const;

    const std::vector<Building>& buildings() const { return buildings_; }
    const std::vector<Tree>& trees() const { return trees_; }

    // The drawn city (without the course's lamps) and the collision mesh.
    void addVisual(MeshBuilder& mesh, TextureStore& textures) const;
    void addCollision(MeshBuilder& mesh) const;

    // The kerb line round block (c, r), inset by `inset` from the kerb,
    // counter-clockwise seen from above with z up. Same point count for any inset.
    std::vector<Vec2> blockOutline(int c, int r, float inset) const;
    bool isPark(int c, int r) const;

private:
    std::vector<Vec2> junctionOutline(int c, int r) const;
    void placeBuildings();

    float columnX_[kColumns];
    float rbfWeight_[7];
    float groundBase_;
    std::vector<Building> buildings_;
    std::vector<Tree> trees_;
    std::vector<std::vector<Vec2>> junctions_;   // by c * kRows + r
};

}  // namespace models
