// Models: the MeshModel base and its MS3D loader.
#pragma once

class MeshModel {
public:
    virtual ~MeshModel() = default;
    virtual bool load(const char* path) { return false; }
    void loadMaterialTextures() {}
    void buildFlatTriangles() {}
    void buildLightList() {}
    void draw(bool cullFar) {}
};

class Ms3dModel : public MeshModel {
public:
    // Parses an MS3D file (filled in by the graphics core).
    bool load(const char* path) override { return false; }
};
