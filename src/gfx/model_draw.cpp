/*
 * Draws a model's meshes with OpenGL immediate mode, or from its buffer objects when the plain
 * draw allows it, with added passes for cube map reflection, sphere mapping and blended triangles.
 * Those passes share OpenGL's texture matrix and texture generation state, so every begin helper
 * here needs its end helper on the same texture unit. The blended passes read self-contained
 * triangle copies, which must be built first and, where order matters, sorted for the viewpoint
 * before drawing. The sprite builder reduces the same triangles to centre points.
 */
#include <GL/gl.h>

#include <cmath>

#include "gfx/billboards.h"
#include "gfx/gl_ext.h"
#include "gfx/draw_shortcuts.h"
#include "gfx/lean_programs.h"
#include "gfx/model.h"
#include "gfx/model_buffers.h"
#include "gfx/render_targets.h"
#include "gfx/texture.h"
#include "gfx/vecmath.h"
#include "state/camera_state.h"

namespace {

// Far culling works on the X-Z plane only: 400 units, squared.
constexpr float CULL_DISTANCE_SQUARED = 160000.0f;
constexpr int REFLECTION_SLOT = 9;
constexpr int ENVIRONMENT_SLOT = 49;

// glVertex3fv emits the vertex with whatever normal and texture coordinate are current, so it has
// to come last. Positions are shared through the index, while normals and coordinates belong to
// the triangle's corner.
void sendCorner(const Triangle& triangle, const Vertex* vertices, int k) {
    glNormal3fv(triangle.normals[k]);
    glTexCoord2f(triangle.s[k], triangle.t[k]);
    glVertex3fv(vertices[triangle.vertexIndices[k]].position);
}

void sendFlatCorner(const FlatCorner& corner) {
    glNormal3fv(corner.normal);
    glTexCoord2f(corner.s, corner.t);
    glVertex3fv(corner.position);
}

// One begin/end pair per mesh, with the optional X-Z distance cull of the first vertex.
void sendMeshTriangles(const MeshModel& model, const Mesh& mesh, bool cullFar, bool secondUnit) {
    // Texture and other state must be set before the call, since binding or enabling is not
    // allowed between glBegin and glEnd.
    glBegin(GL_TRIANGLES);
    for (int32_t k = 0; k < mesh.triangleCount; ++k) {
        const Triangle& triangle = model.triangles[mesh.triangleIndices[k]];
        // Only the first corner decides for the whole triangle, and height is ignored. Offsets of
        // 300 and 300 give 180000 and are skipped; 400 and 0 give exactly 160000 and are drawn.
        // The vertex is taken as stored, so the modelview matrix plays no part.
        if (cullFar) {
            const float* v = model.vertices[triangle.vertexIndices[0]].position;
            float dx = cameraPosition[0] - v[0];
            float dz = cameraPosition[2] - v[2];
            if (dx * dx + dz * dz > CULL_DISTANCE_SQUARED) continue;
        }
        for (int c = 0; c < 3; ++c) {
            // The second unit's coordinates must also be current before sendCorner emits the
            // vertex. Without the extension only the first unit gets coordinates.
            if (secondUnit && ext::glMultiTexCoord2fARB)
                ext::glMultiTexCoord2fARB(GL_TEXTURE1_ARB, triangle.s[c], triangle.t[c]);
            sendCorner(triangle, model.vertices, c);
        }
    }
    glEnd();
}

// An index out of range, such as -1, gives null, which callers take as untextured or as a mesh to
// skip.
const Material* materialOf(const MeshModel& model, int32_t index) {
    return (index >= 0 && index < model.materialCount) ? &model.materials[index] : nullptr;
}

// Works on the active texture unit and returns with the texture matrix selected and one matrix
// pushed. The caller must select GL_MODELVIEW again before drawing and later call
// endCubeMapReflection once.
void beginCubeMapReflection() {
    glEnable(GL_TEXTURE_CUBE_MAP);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_GEN_R);
    glBindTexture(GL_TEXTURE_CUBE_MAP, environmentCubeMap);
    glColor4f(1, 0, 0, 1);
    float modelview[16], transposed[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    // Reflection vectors are generated in eye space. For a pure rotation the transpose is the
    // inverse, so this matrix turns them back to the space before the modelview. The translation
    // lands in the row that yields q, which a cube map lookup ignores.
    transposeMatrix4(modelview, transposed);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadMatrixf(transposed);
}

// The pop balances the begin helper's push, but the identity then replaces the restored matrix. It
// also leaves GL_TEXTURE_2D enabled, so a caller that wants it off must disable it afterwards.
void endCubeMapReflection() {
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_CUBE_MAP);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

void beginSphereMap() {
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    float modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadMatrixf(modelview);
}

// The texture matrix must be selected before the pop, or the wrong stack would be popped. Unlike
// the cube map counterpart this leaves GL_TEXTURE_2D alone, so the caller may restore that flag
// first.
void endSphereMap() {
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}

// The model's buffers when the buffered drawing is on, made (again) from its present arrays.
ModelBuffers* currentBuffers(MeshModel& model) {
    // Null sends the caller to immediate mode, both when buffering is off and when the buffers
    // could not be made. A failed attempt is not remembered, so the next draw tries again.
    if (!bufferedGeometry()) return nullptr;
    if (model.buffers && !madeFrom(*model.buffers, model)) {
        freeModelBuffers(model.buffers);
        // Cleared before rebuilding, so that a failed rebuild cannot leave a pointer to freed
        // buffers.
        model.buffers = nullptr;
    }
    if (!model.buffers) model.buffers = makeModelBuffers(model);
    return model.buffers;
}

void drawFlatTriangle(const FlatTriangle& flat) {
    glBegin(GL_TRIANGLES);
    for (const FlatCorner& corner : flat.corners) sendFlatCorner(corner);
    glEnd();
}

}  // namespace

void MeshModel::draw(bool cullFar) {
    glDisable(GL_CULL_FACE);
    GLboolean texturing = glIsEnabled(GL_TEXTURE_2D);
    const bool lean = beginLeanLightDraw();
    // The distance cull depends on the camera for each triangle, so it always takes the immediate
    // path.
    ModelBuffers* buffered = cullFar ? nullptr : currentBuffers(*this);
    if (buffered) {
        drawModelBuffers(*this, *buffered);
    } else {
        for (int32_t i = 0; i < meshCount; ++i) {
            const Mesh& mesh = meshes[i];
            const Material* material = materialOf(*this, mesh.materialIndex);
            // Texturing is decided anew for each mesh, so an untextured one does not inherit the
            // previous mesh's texture.
            if (material && material->texture != 0) {
                glBindTexture(GL_TEXTURE_2D, material->texture);
                glEnable(GL_TEXTURE_2D);
            } else {
                glDisable(GL_TEXTURE_2D);
            }
            sendMeshTriangles(*this, mesh, cullFar, false);
        }
    }
    if (lean) endLeanLightDraw();
    if (texturing) glEnable(GL_TEXTURE_2D);
    else glDisable(GL_TEXTURE_2D);
}

// Copies positions, normals and coordinates in mesh order, so later changes to the model's arrays
// do not show until this runs again. Both exits set the count, and the distances are left for
// sortFlatTriangles.
void MeshModel::buildFlatTriangles() {
    int32_t filled = 0;
    for (int32_t i = 0; i < meshCount; ++i) {
        const Mesh& mesh = meshes[i];
        for (int32_t k = 0; k < mesh.triangleCount; ++k) {
            // The inline array is the limit; a larger light model keeps its first records.
            if (filled >= MAX_FLAT_TRIANGLES) {
                flatTriangleCount = filled;
                return;
            }
            const Triangle& triangle = triangles[mesh.triangleIndices[k]];
            FlatTriangle& flat = flatTriangles[filled];
            flat.materialIndex = mesh.materialIndex;
            for (int c = 0; c < 3; ++c) {
                FlatCorner& corner = flat.corners[c];
                const float* position = vertices[triangle.vertexIndices[c]].position;
                for (int a = 0; a < 3; ++a) {
                    corner.position[a] = position[a];
                    corner.normal[a] = triangle.normals[c][a];
                }
                corner.s = triangle.s[c];
                corner.t = triangle.t[c];
            }
            // The centroid is the mean of the corners: x values 0, 3 and 6 give 3. It stands for
            // the whole triangle in the distance sort.
            for (int a = 0; a < 3; ++a)
                flat.centroid[a] =
                    (flat.corners[0].position[a] + flat.corners[1].position[a] + flat.corners[2].position[a]) / 3.0f;
            ++filled;
        }
    }
    flatTriangleCount = filled;
}

void MeshModel::drawWithCubeMap() {
    glDisable(GL_CULL_FACE);
    GLboolean texturing = glIsEnabled(GL_TEXTURE_2D);
    bool reflectionStarted = false;
    for (int32_t i = 0; i < meshCount; ++i) {
        const Mesh& mesh = meshes[i];
        const Material* material = materialOf(*this, mesh.materialIndex);
        bool textured = material && material->texture != 0;
        if (textured) {
            glColor4f(1, 1, 1, 1);
            glBlendFunc(GL_ONE, GL_ONE);
            activeTextureUnit(GL_TEXTURE0_ARB);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, material->texture);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_EXT, GL_REPLACE);
            // From here the second unit is active, so the reflection's texture generation, cube
            // map and texture matrix all belong to it.
            activeTextureUnit(GL_TEXTURE1_ARB);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, textureSlots[REFLECTION_SLOT]);
            // Each textured mesh pushes the texture matrix once; the end pops once,
            // so only the first push is made.
            if (!reflectionStarted) beginCubeMapReflection();
            else glBindTexture(GL_TEXTURE_CUBE_MAP, environmentCubeMap);
            reflectionStarted = true;
            // beginCubeMapReflection leaves the texture matrix selected.
            glMatrixMode(GL_MODELVIEW);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_EXT);
            // The second unit adds the reflection to the first unit's result instead of modulating
            // it.
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_EXT, GL_ADD);
        } else {
            glBindTexture(GL_TEXTURE_2D, textureSlots[ENVIRONMENT_SLOT]);
        }
        sendMeshTriangles(*this, mesh, false, true);
    }
    if (texturing) glEnable(GL_TEXTURE_2D);
    else glDisable(GL_TEXTURE_2D);
    // Only a started reflection has a texture matrix to pop.
    if (reflectionStarted) endCubeMapReflection();
    else glEnable(GL_TEXTURE_2D);
    // Unit changes wait until the reflection has ended, because its matrix must be popped on the
    // unit that pushed it. The first unit is left active.
    activeTextureUnit(GL_TEXTURE1_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_TEXTURE_2D);
    activeTextureUnit(GL_TEXTURE0_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_CULL_FACE);
}

// Each triangle gets both passes before the next one starts, so overlapping triangles blend in
// array order; sortFlatTriangles puts the farthest first.
void MeshModel::drawFlatTwoPass() {
    glDisable(GL_CULL_FACE);
    int32_t count = flatTriangleCount;
    for (int32_t i = 0; i < count; ++i) {
        const FlatTriangle& flat = flatTriangles[i];
        glEnable(GL_BLEND);
        glColor4f(1, 1, 1, 1);
        // The mask is the material after the triangle's own; without one, no texture.
        const Material* mask = materialOf(*this, flat.materialIndex < 0 ? -1 : flat.materialIndex + 1);
        const Material* own = materialOf(*this, flat.materialIndex);
        // The first pass multiplies the background by the mask and the second adds the triangle's
        // own texture. With a background of 0.8, a mask of 1 and own colour 0 keep 0.8, while a
        // mask of 0 and own colour 0.5 give 0.5.
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        glBindTexture(GL_TEXTURE_2D, mask ? mask->texture : 0);
        drawFlatTriangle(flat);
        glBlendFunc(GL_ONE, GL_ONE);
        glBindTexture(GL_TEXTURE_2D, own ? own->texture : 0);
        drawFlatTriangle(flat);
        glDisable(GL_BLEND);
    }
    glEnable(GL_CULL_FACE);
}

void MeshModel::drawSphereMapped() {
    GLboolean texturing = glIsEnabled(GL_TEXTURE_2D);
    beginSphereMap();
    glMatrixMode(GL_MODELVIEW);
    for (int32_t i = 0; i < meshCount; ++i) {
        const Mesh& mesh = meshes[i];
        const Material* material = materialOf(*this, mesh.materialIndex);
        if (!material) continue;
        glMaterialfv(GL_FRONT, GL_AMBIENT, material->ambient);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, material->diffuse);
        glMaterialfv(GL_FRONT, GL_SPECULAR, material->specular);
        glMaterialfv(GL_FRONT, GL_EMISSION, material->emissive);
        glMaterialf(GL_FRONT, GL_SHININESS, material->shininess);
        if (material->texture != 0) {
            // The material's own texture only decides whether the environment image is applied; it
            // is never bound here.
            glBindTexture(GL_TEXTURE_2D, textureSlots[ENVIRONMENT_SLOT]);
            glEnable(GL_TEXTURE_2D);
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        // Meshes at 0.9 or below are left out of this pass, though their material state has been
        // set.
        if (material->transparency > 0.9f) sendMeshTriangles(*this, mesh, false, false);
    }
    if (texturing) glEnable(GL_TEXTURE_2D);
    else glDisable(GL_TEXTURE_2D);
    endSphereMap();
}

void MeshModel::drawReflectiveOverlay() {
    glDisable(GL_CULL_FACE);
    glColor4f(0.1f, 0.1f, 0.1f, 0.01f);
    // The result is the source times one minus the background, so dark areas take more: source 0.4
    // over 0.75 gives 0.1. Enabling blending is left to the caller, but it is off on return.
    glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
    glBindTexture(GL_TEXTURE_2D, textureSlots[ENVIRONMENT_SLOT]);
    beginCubeMapReflection();
    glMatrixMode(GL_MODELVIEW);
    for (int32_t i = 0; i < flatTriangleCount; ++i) drawFlatTriangle(flatTriangles[i]);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    endCubeMapReflection();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// Orders the triangles farthest first from the given point, which must be in the same space as
// their stored positions. Run it after buildFlatTriangles and again when the point moves.
void MeshModel::sortFlatTriangles(float x, float y, float z) {
    int32_t count = flatTriangleCount;
    for (int32_t i = 0; i < count; ++i) {
        const float* c = flatTriangles[i].centroid;
        float dx = x - c[0], dy = y - c[1], dz = z - c[2];
        flatTriangles[i].distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    // Each round brings the farthest remaining triangle to place i: 2, 5, 3 becomes 5, 2, 3 and
    // then 5, 3, 2. Whole records are swapped, so each distance stays with its triangle. Counts of
    // 0 and 1 do nothing.
    for (int32_t i = 0; i + 1 < count; ++i)
        for (int32_t j = i + 1; j < count; ++j)
            if (flatTriangles[i].distance < flatTriangles[j].distance) {
                FlatTriangle swap = flatTriangles[i];
                flatTriangles[i] = flatTriangles[j];
                flatTriangles[j] = swap;
            }
}

// Makes one sprite per triangle at the mean of its corners. The count is also the next free place,
// so it is valid even on the early return, and calling again replaces the old list.
void MeshModel::buildSprites() {
    scenerySpriteCount = 0;
    for (int32_t i = 0; i < meshCount; ++i) {
        const Mesh& mesh = meshes[i];
        for (int32_t k = 0; k < mesh.triangleCount; ++k) {
            // The sprite list has a fixed size; what does not fit is left out.
            if (scenerySpriteCount >= MAX_SCENERY_SPRITES) return;
            const Triangle& triangle = triangles[mesh.triangleIndices[k]];
            float sum[3] = {0, 0, 0};
            for (int c = 0; c < 3; ++c)
                for (int a = 0; a < 3; ++a) sum[a] += vertices[triangle.vertexIndices[c]].position[a];
            ScenerySprite& sprite = scenerySprites[scenerySpriteCount];
            sprite.x = sum[0] / 3.0f;
            sprite.y = sum[1] / 3.0f;
            sprite.z = sum[2] / 3.0f;
            sprite.materialIndex = mesh.materialIndex;
            sprite.distance = 0.0f;
            ++scenerySpriteCount;
        }
    }
}
