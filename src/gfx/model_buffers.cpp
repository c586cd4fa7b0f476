#include "gfx/model_buffers.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_map>

#include "gfx/closed_surface.h"
#include "gfx/draw_shortcuts.h"
#include "gfx/gl_ext.h"
#include "gfx/hidden_parts.h"
#include "gfx/lean_programs.h"
#include "gfx/model.h"
#include "gfx/vecmath.h"
#include "gfx/word_hash.h"

namespace {

// Parts of a large model: squares of this size on the ground plane. A
// triangle wider than a square makes a part of its own, so that it does not
// stretch its square's box over half the city.
constexpr float PART_SIZE = 64.0f;
constexpr int MAX_PARTS = 1 << 16;
// A small model of many triangles is cut into squares of an eighth of its
// larger side: the garage, of which the car's reflection sees only the part
// behind the camera, most of it lying outside that view. Finer squares cost
// the driver's main thread more in their draws than they save it.
constexpr int SMALL_MODEL_DIVISIONS = 8;
constexpr size_t SMALL_MODEL_LEAST_ENTRIES = 256;

struct BufferedVertex {
    float position[3];
    float normal[3];
    float st[2];
};
static_assert(sizeof(BufferedVertex) == 32);

using VertexKey = std::array<uint32_t, 8>;

VertexKey keyOf(const BufferedVertex& v) {
    VertexKey key;
    std::memcpy(key.data(), &v, sizeof v);
    return key;
}

// Which part each triangle entry belongs to: squares of the ground plane, of
// PART_SIZE for a large model and of an eighth of its larger side for a small
// one of many triangles; one part for a small one of few.
void divideIntoParts(ModelBuffers& b, const std::vector<BoundingBox>& entryBoxes) {
    const size_t entries = entryBoxes.size();
    b.partOf.assign(entries, 0);
    b.parts.clear();
    const float width = b.whole.high[0] - b.whole.low[0], depth = b.whole.high[2] - b.whole.low[2];
    b.groundSquares = width > 2 * PART_SIZE || depth > 2 * PART_SIZE;
    const float partSize = b.groundSquares ? PART_SIZE : std::max(width, depth) / float(SMALL_MODEL_DIVISIONS);
    if (!b.groundSquares && (entries < SMALL_MODEL_LEAST_ENTRIES || !(partSize > 0.0f))) {
        b.parts.push_back(b.whole);
        return;
    }
    const int columns = int(std::ceil(width / partSize)) + 1;
    std::unordered_map<int64_t, uint32_t> partOfSquare;
    for (size_t e = 0; e < entries; ++e) {
        const BoundingBox& box = entryBoxes[e];
        // Written so that a box of no number (a vertex of NaN) also goes alone.
        const bool fits = box.high[0] - box.low[0] <= partSize && box.high[2] - box.low[2] <= partSize;
        int64_t key;
        if (!fits || b.parts.size() >= size_t(MAX_PARTS)) {
            key = -1 - int64_t(e);   // a part of its own
        } else {
            const float cx = 0.5f * (box.low[0] + box.high[0]) - b.whole.low[0];
            const float cz = 0.5f * (box.low[2] + box.high[2]) - b.whole.low[2];
            key = int64_t(std::floor(cz / partSize)) * columns + int64_t(std::floor(cx / partSize));
        }
        auto found = partOfSquare.find(key);
        uint32_t part;
        if (found == partOfSquare.end()) {
            if (b.parts.size() >= size_t(MAX_PARTS)) {
                // Past the limit everything else shares the last part, which then covers it all.
                part = uint32_t(b.parts.size() - 1);
            } else {
                part = uint32_t(b.parts.size());
                b.parts.push_back(emptyBox());
            }
            partOfSquare.emplace(key, part);
        } else {
            part = found->second;
        }
        b.partOf[e] = part;
        grow(b.parts[part], box);
    }
}

// A mesh whose faces are larger than this on average (square units of the
// model) is one of large faces; the city's kerbs, trees and lamps are of a few
// units or less, its roads, pavements and walls of fifty and more.
constexpr double LARGE_FACE_AREA = 16.0;

double triangleArea(const MeshModel& model, const Triangle& triangle) {
    auto corner = [&](int c) {
        const float* p = model.vertices[triangle.vertexIndices[c]].position;
        return DoubleVector3{p[0], p[1], p[2]};
    };
    const DoubleVector3 n = crossD(differenceD(corner(1), corner(0)), differenceD(corner(2), corner(0)));
    return 0.5 * lengthD(n.x, n.y, n.z);
}

}  // namespace

ModelBuffers* makeModelBuffers(const MeshModel& model) {
    if (!hasBufferObjects()) return nullptr;
    auto* b = new ModelBuffers();
    b->madeFrom = {model.vertices, model.triangles, model.meshes};
    b->madeFromCounts = {model.vertexCount, model.triangleCount, model.meshCount};
    std::vector<BufferedVertex> vertices;
    std::unordered_map<VertexKey, uint32_t, WordsHash<8>> indexOf;
    std::vector<BoundingBox> entryBoxes;
    b->whole = emptyBox();
    b->meshFirst.push_back(0);
    for (int32_t i = 0; i < model.meshCount; ++i) {
        const Mesh& mesh = model.meshes[i];
        uint32_t lowest = UINT32_MAX, highest = 0;
        double area = 0;
        for (int32_t k = 0; k < mesh.triangleCount; ++k) {
            const Triangle& triangle = model.triangles[mesh.triangleIndices[k]];
            area += triangleArea(model, triangle);
            BoundingBox box = emptyBox();
            for (int c = 0; c < 3; ++c) {
                BufferedVertex v;
                const float* position = model.vertices[triangle.vertexIndices[c]].position;
                std::memcpy(v.position, position, sizeof v.position);
                std::memcpy(v.normal, triangle.normals[c], sizeof v.normal);
                v.st[0] = triangle.s[c];
                v.st[1] = triangle.t[c];
                auto [at, added] = indexOf.emplace(keyOf(v), uint32_t(vertices.size()));
                if (added) vertices.push_back(v);
                b->corners.push_back(at->second);
                lowest = std::min(lowest, at->second);
                highest = std::max(highest, at->second);
                grow(box, position);
            }
            entryBoxes.push_back(box);
            grow(b->whole, box);
            // What immediate mode would leave current after this corner.
            b->hasLastCorner = true;
            std::memcpy(b->lastNormal, triangle.normals[2], sizeof b->lastNormal);
            b->lastTexCoord[0] = triangle.s[2];
            b->lastTexCoord[1] = triangle.t[2];
        }
        b->meshFirst.push_back(int32_t(entryBoxes.size()));
        b->meshLowest.push_back(lowest == UINT32_MAX ? 0 : lowest);
        b->meshHighest.push_back(highest);
        b->meshHasLargeFaces.push_back(mesh.triangleCount > 0 && area >= LARGE_FACE_AREA * mesh.triangleCount);
    }
    divideIntoParts(*b, entryBoxes);
    b->solids = findSolidPieces(model);
    b->hasBoxSolids = std::any_of(b->solids.pieces.begin(), b->solids.pieces.end(),
                                  [](const SolidPiece& piece) { return piece.fillsBox; });
    for (size_t i = 0; i + 1 < b->meshFirst.size(); ++i) {
        const auto first = b->solids.pieceOf.begin();
        b->meshHasSolid.push_back(b->solids.pieces.empty() ? 0 : std::any_of(first + b->meshFirst[i], first + b->meshFirst[i + 1],
                                                                              [](int32_t piece) { return piece >= 0; }));
    }

    ext::glGenBuffersARB(1, &b->vertexBuffer);
    ext::glBindBufferARB(GL_ARRAY_BUFFER_ARB, b->vertexBuffer);
    ext::glBufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(vertices.size() * sizeof(BufferedVertex)),
                         vertices.empty() ? nullptr : vertices.data(), GL_STATIC_DRAW_ARB);
    ext::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    return b;
}

bool madeFrom(const ModelBuffers& buffers, const MeshModel& model) {
    return buffers.madeFrom == std::array<const void*, 3>{model.vertices, model.triangles, model.meshes} &&
           buffers.madeFromCounts == std::array<int32_t, 3>{model.vertexCount, model.triangleCount, model.meshCount};
}

void freeModelBuffers(ModelBuffers* buffers) {
    if (!buffers) return;
    if (buffers->vertexBuffer && ext::glDeleteBuffersARB) ext::glDeleteBuffersARB(1, &buffers->vertexBuffer);
    delete buffers;
}

ViewPlanes currentViewPlanes() {
    float projection[16], modelview[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    // Clip = projection x modelview x object; rows of that product give the planes.
    double clip[4][4];   // [row][column]
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += double(projection[k * 4 + r]) * double(modelview[c * 4 + k]);
            clip[r][c] = sum;
        }
    ViewPlanes view;
    std::memcpy(view.clip, clip, sizeof clip);
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            double* plane = view.plane[axis * 2 + side];
            const double sign = side == 0 ? 1.0 : -1.0;   // w + x >= 0, then w - x >= 0
            for (int c = 0; c < 4; ++c) plane[c] = clip[3][c] + sign * clip[axis][c];
        }
    // The eye is where clip x, y and w are all 0: the null vector of those
    // three rows, by cofactors, turned to the outer side of the near plane.
    const double* rows[3] = {clip[0], clip[1], clip[3]};
    double largest = 0;
    for (int j = 0; j < 4; ++j) {
        int c[3], n = 0;
        for (int k = 0; k < 4; ++k)
            if (k != j) c[n++] = k;
        auto columns = [&](int r) { return DoubleVector3{rows[r][c[0]], rows[r][c[1]], rows[r][c[2]]}; };
        const double minor = tripleD(columns(0), columns(1), columns(2));
        view.eye[j] = (j % 2 ? -1.0 : 1.0) * minor;
        largest = std::max(largest, std::fabs(view.eye[j]));
    }
    double nearSide = 0;
    for (int k = 0; k < 4; ++k) nearSide += view.plane[4][k] * view.eye[k];
    view.hasEye = largest > 0 && std::isfinite(largest) && nearSide != 0;
    for (double& e : view.eye) e = view.hasEye ? (nearSide > 0 ? -e : e) / largest : 0.0;
    return view;
}

namespace {

// The plane's value at the box's corner farthest to its outer side (or, with
// inner, to its inner side), with the scale of the sum for a rounding margin.
double cornerValue(const double* plane, const BoundingBox& box, bool inner, double& scale) {
    double value = plane[3];
    scale = std::fabs(plane[3]);
    for (int a = 0; a < 3; ++a) {
        value += plane[a] * ((plane[a] > 0) != inner ? box.high[a] : box.low[a]);
        scale += std::fabs(plane[a]) * std::max(std::fabs(box.low[a]), std::fabs(box.high[a]));
    }
    return value;
}

bool liesBeyondNearPlane(const ViewPlanes& view, const BoundingBox& box) {
    if (!(box.low[0] <= box.high[0])) return false;
    // The box's corner nearest the eye must be clear beyond the near plane.
    double scale;
    return cornerValue(view.plane[4], box, true, scale) > 1e-4 * scale + 1e-6;
}

bool onlyNearestSurfaceShows() {
    // A stencil count would miss the back faces.
    if (glIsEnabled(GL_BLEND) || glIsEnabled(GL_ALPHA_TEST) || glIsEnabled(GL_STENCIL_TEST) || !glIsEnabled(GL_DEPTH_TEST))
        return false;
    GLint depthFunction = 0;
    GLboolean depthWrites = GL_FALSE;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    return (depthFunction == GL_LESS || depthFunction == GL_LEQUAL) && depthWrites;
}

bool solidShowsFrontOnly(const ViewPlanes& view, const SolidPiece& piece) {
    if (!view.hasEye || !liesBeyondNearPlane(view, piece.box)) return false;
    if (piece.base == -INFINITY) return true;
    // Clearly above the opening: a parallel view from above counts as well.
    const double above = view.eye[1] - double(piece.base) * view.eye[3];
    return above > 1e-5 * (std::fabs(view.eye[1]) + std::fabs(double(piece.base) * view.eye[3])) + 1e-9;
}

// The eye in floats, for the test of every triangle of a draw.
struct FloatEye {
    float e[4];
    explicit FloatEye(const ViewPlanes& view) {
        for (int k = 0; k < 4; ++k) e[k] = float(view.eye[k]);
    }
    // Clear of rounding: a triangle seen edge on is kept.
    bool seesBackOf(const std::array<float, 4>& p) const {
        const float x = p[0] * e[0], y = p[1] * e[1], z = p[2] * e[2], w = p[3] * e[3];
        return x + y + z + w < -1e-5f * (std::fabs(x) + std::fabs(y) + std::fabs(z) + std::fabs(w));
    }
};

}  // namespace

bool mayBeInView(const ViewPlanes& view, const BoundingBox& box) {
    if (!(box.low[0] <= box.high[0])) return false;   // empty (or not a number): nothing to draw
    for (const auto& plane : view.plane) {
        double scale;
        // Well clear of the plane, beyond what rounding in the driver could move a vertex.
        if (cornerValue(plane, box, false, scale) < -1e-4 * scale - 1e-6) return false;
    }
    return true;
}

void drawModelBuffers(const MeshModel& model, ModelBuffers& b) {
    const ViewPlanes view = currentViewPlanes();
    const bool anyInView = mayBeInView(view, b.whole);
    bool allInView = anyInView;
    b.partInView.assign(b.parts.size(), 0);
    if (anyInView) {
        for (size_t p = 0; p < b.parts.size(); ++p) {
            b.partInView[p] = b.parts.size() == 1 || mayBeInView(view, b.parts[p]);
            allInView = allInView && b.partInView[p];
        }
    }

    // Solids leave out the triangles that face away from the eye, one by one.
    bool leaveOutBackFaces = false;
    const SolidPieces& solids = b.solids;
    const bool solidsMatter = anyInView && !solids.pieces.empty() && view.hasEye;
    // Parts hidden behind box-shaped solids are looked for among the city's
    // squares: in a small model the search costs more than it leaves out.
    const bool mayLeaveOutHidden =
        solidsMatter && b.hasBoxSolids && b.groundSquares && b.parts.size() > 1 && hiddenPartsLeftOut();
    bool anyFrontOnly = false;
    if (solidsMatter) {
        b.solidShowsFrontOnly.assign(solids.pieces.size(), 0);
        for (size_t p = 0; p < solids.pieces.size(); ++p) {
            b.solidShowsFrontOnly[p] = solidShowsFrontOnly(view, solids.pieces[p]);
            anyFrontOnly = anyFrontOnly || b.solidShowsFrontOnly[p];
        }
    }
    // The driver's state is asked only where something could be left out.
    const bool nearestOnly = (anyFrontOnly || mayLeaveOutHidden) && onlyNearestSurfaceShows();
    leaveOutBackFaces = anyFrontOnly && nearestOnly;
    // And the parts of the model that their box-shaped pieces hide.
    b.partsLeftHidden = 0;
    if (mayLeaveOutHidden && nearestOnly) {
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        if (coverWithBoxSolids(view, viewport[2], viewport[3], solids, b.hiddenCells)) {
            b.partsLeftHidden = leaveOutHiddenParts(view, b.hiddenCells, b.parts, b.partInView);
            allInView = allInView && b.partsLeftHidden == 0;
        }
    }
    const FloatEye eye(view);
    if (anyInView) {
        ext::glBindBufferARB(GL_ARRAY_BUFFER_ARB, b.vertexBuffer);
        if (ext::glClientActiveTextureARB) ext::glClientActiveTextureARB(GL_TEXTURE0_ARB);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(BufferedVertex), reinterpret_cast<const void*>(offsetof(BufferedVertex, position)));
        glNormalPointer(GL_FLOAT, sizeof(BufferedVertex), reinterpret_cast<const void*>(offsetof(BufferedVertex, normal)));
        glTexCoordPointer(2, GL_FLOAT, sizeof(BufferedVertex), reinterpret_cast<const void*>(offsetof(BufferedVertex, st)));
    }
    for (int32_t i = 0; i < model.meshCount; ++i) {
        const Mesh& mesh = model.meshes[i];
        const int32_t m = mesh.materialIndex;
        const Material* material = (m >= 0 && m < model.materialCount) ? &model.materials[m] : nullptr;
        // The texture state changes for every mesh, drawn or not, as the plain drawing leaves it.
        if (material && material->texture != 0) {
            glBindTexture(GL_TEXTURE_2D, material->texture);
            glEnable(GL_TEXTURE_2D);
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        const int32_t first = b.meshFirst[size_t(i)], end = b.meshFirst[size_t(i) + 1];
        if (!anyInView || first == end) continue;
        leanFaceTermsForMesh(b.meshHasLargeFaces[size_t(i)]);
        const uint32_t* indices = b.corners.data() + 3 * size_t(first);
        size_t count = 3 * size_t(end - first);
        if (!allInView || (leaveOutBackFaces && b.meshHasSolid[size_t(i)])) {
            b.drawn.clear();
            for (int32_t e = first; e < end; ++e) {
                if (!b.partInView[b.partOf[size_t(e)]]) continue;
                if (leaveOutBackFaces) {
                    const int32_t piece = solids.pieceOf[size_t(e)];
                    if (piece >= 0 && b.solidShowsFrontOnly[size_t(piece)] && eye.seesBackOf(solids.planes[size_t(e)]))
                        continue;
                }
                b.drawn.insert(b.drawn.end(), b.corners.begin() + 3 * e, b.corners.begin() + 3 * e + 3);
            }
            indices = b.drawn.data();
            count = b.drawn.size();
        }
        if (count > 0)
            glDrawRangeElements(GL_TRIANGLES, b.meshLowest[size_t(i)], b.meshHighest[size_t(i)], GLsizei(count),
                                GL_UNSIGNED_INT, indices);
    }
    if (anyInView) {
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        ext::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    }
    if (b.hasLastCorner) {
        glNormal3fv(b.lastNormal);
        glTexCoord2f(b.lastTexCoord[0], b.lastTexCoord[1]);
    }
}
