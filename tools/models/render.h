// A small software rasteriser for the generator's preview pictures: textured,
// depth-tested triangles with one directional light, seen in perspective or
// orthographically. The game never sees any of this.
#pragma once
#include <vector>

#include "common/ms3d_write.h"
#include "geom.h"
#include "paint.h"
#include "texture_store.h"

namespace models {

struct Mat4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};   // m[row][col]
};
Mat4 operator*(const Mat4& a, const Mat4& b);
Mat4 translation(Vec3 t);
Mat4 rotationX(float degrees);
Mat4 rotationY(float degrees);
Mat4 rotationZ(float degrees);
Mat4 lookAt(Vec3 eye, Vec3 target, Vec3 up);
Mat4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
Mat4 orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);
Vec3 transformPoint(const Mat4& m, Vec3 p);
Vec3 transformDirection(const Mat4& m, Vec3 d);

struct Shading {
    Vec3 towardLight = normalize(Vec3{0.4f, 1.0f, 0.3f});
    float ambient = 0.45f;
    float diffuse = 0.65f;
    float emissiveGain = 1.0f;     // how much of a material's emissive colour is added
    Rgb fogColour{0, 0, 0};
    float fogDistance = 0;          // 0: no fog; else distance at which fog is full
    bool flatColours = false;       // use each texture's average colour (far-off views)
};

class PreviewRenderer {
public:
    PreviewRenderer(int width, int height);
    void setCamera(const Mat4& view, const Mat4& projection);
    void clear(Rgb top, Rgb bottom);
    void draw(const gen::Ms3dModel& model, const Mat4& modelMatrix, const TextureStore& textures,
              const Shading& shading);
    // Pixel position and depth of a world point; false when behind the camera.
    bool project(Vec3 world, Vec2& pixelOut, float& depthOut) const;
    // A line between two world points, drawn over everything.
    void overlayLine(Vec3 a, Vec3 b, float width, Rgb c);
    void overlayDisc(Vec3 p, float radiusPixels, Rgb c);

    gen::Image image;
    std::vector<float> depth;

private:
    Mat4 view_, projection_, viewProjection_;
    Vec3 eye_;
};

}  // namespace models
