// The rigid-body kit the race runs on, as the game's own small interface over
// Bullet. Nothing outside src/platform sees Bullet: the race talks to a
// simulator of rigid bodies made of boxes, with downward line sensors for the
// wheels, controllers whose callback sets a force and a torque every step, a
// table of materials and a static triangle terrain.
#pragma once
#include <cstdint>

// ---------------------------------------------------------------------------
// Vector, matrix, transform and quaternion types. The fourth float of a vector
// carries no meaning; only x, y and z take part in the maths.

struct PhysVector3 {
    float n[4] = {0, 0, 0, 0};

    float& operator[](int i) { return n[i]; }
    float operator[](int i) const { return n[i]; }

    void set(float x, float y, float z) { n[0] = x; n[1] = y; n[2] = z; }
    void setZero() { n[0] = n[1] = n[2] = 0.0f; }
    float& component(int i) { return n[i]; }
    float component(int i) const { return n[i]; }

    float dot(const PhysVector3& v) const { return n[0] * v.n[0] + n[1] * v.n[1] + n[2] * v.n[2]; }
    // 0 for a vector whose squared length is near zero.
    float length() const;
    // A vector too short to have a direction becomes the zero vector.
    void normalize();
    void scale(float f) { n[0] *= f; n[1] *= f; n[2] *= f; }
    void add(const PhysVector3& v) { n[0] += v.n[0]; n[1] += v.n[1]; n[2] += v.n[2]; }
    // out = this x v
    void cross(PhysVector3& out, const PhysVector3& v) const;
    // out = (this . a) a
    void projectOnto(PhysVector3& out, const PhysVector3& a) const;
    // this -= (this . a) a
    void removeComponent(const PhysVector3& a);
};

PhysVector3 makePhysVector3(float x, float y, float z);
void subtractVectors(PhysVector3& out, const PhysVector3& a, const PhysVector3& b);
void addVectors(PhysVector3& out, const PhysVector3& a, const PhysVector3& b);
void scaleVector(PhysVector3& out, const PhysVector3& v, float f);
void scaleVector(PhysVector3& out, float f, const PhysVector3& v);
void negateVector(PhysVector3& out, const PhysVector3& v);
inline bool isNearZero(float x) { return x < 1e-6f && x > -1e-6f; }

// Three rows; row i is the body's local axis i in world coordinates (row 0 the
// car's forward axis, row 1 up, row 2 the car's +z side).
struct PhysMatrix3 {
    PhysVector3 rows[3];

    PhysVector3& row(int i) { return rows[i]; }
    const PhysVector3& row(int i) const { return rows[i]; }
    void setIdentity();
    void getRows(PhysVector3& out0, PhysVector3& out1, PhysVector3& out2) const;
    void transpose();
};

// Body axes to world axes: v.x row 0 + v.y row 1 + v.z row 2.
void rotateVector(PhysVector3& out, const PhysMatrix3& m, const PhysVector3& v);
// out[i][j] = sum over k of b[i][k] a[k][j], on the stored rows.
void multiplyMatrices(PhysMatrix3& out, const PhysMatrix3& a, const PhysMatrix3& b);

struct PhysTransform {
    PhysMatrix3 rotation;
    PhysVector3 position;

    void setIdentity();
    void transformPoint(PhysVector3& out, const PhysVector3& v) const;
    // out = this after other: other is applied first.
    void multiply(PhysTransform& out, const PhysTransform& other) const;
    // Rotation = X(ax) Y(ay) Z(az) on the stored rows; the position is kept.
    void setRotationFromEuler(float ax, float ay, float az);
    void inverse();
};

struct PhysQuaternion {
    float x = 0, y = 0, z = 0, w = 1;

    PhysQuaternion() { setIdentity(); }
    void setIdentity() { x = y = z = 0.0f; w = 1.0f; }
    void set(float x_, float y_, float z_, float w_) { x = x_; y = y_; z = z_; w = w_; }
    void setFromVector(const PhysVector3& v, float w_) { set(v.n[0], v.n[1], v.n[2], w_); }
    PhysMatrix3 toMatrix() const;
    void setFromAngleAxis(float angle, const PhysVector3& axis);
    void toAxisAngle(PhysVector3& axis, float& angle) const;
};

// out = a b (Hamilton product)
void multiplyQuaternions(PhysQuaternion& out, const PhysQuaternion& a, const PhysQuaternion& b);

// ---------------------------------------------------------------------------
// The world.

// Pool sizes of a simulator; the constructor gives the kit's defaults.
struct SimulatorSizeInfo {
    int32_t rigidBodiesCount;
    int32_t animatedBodyCount;
    int32_t rigidParticleCount;
    int32_t controllerCount;
    int32_t overlapPairCount;
    int32_t geometriesCount;
    int32_t constraintsCount;
    int32_t constraintSetsCount;
    int32_t reservedCount;
    int32_t sensorsCount;
    int32_t terrainTreeStartNodes;
    int32_t terrainTreeGrowNodes;

    SimulatorSizeInfo();
};

// One terrain triangle: three indices into the mesh's vertices and a material slot.
struct TerrainTriangle {
    int32_t indices[3];
    int32_t materialId;
    int32_t userData;
    int32_t flags;

    TerrainTriangle();
};

struct TerrainMesh {
    PhysVector3* vertices = nullptr;
    int32_t vertexCount = 0;
    TerrainTriangle* triangles = nullptr;
    int32_t triangleCount = 0;
};

class RigidBody;
class Controller;
class Simulator;
struct PhysicsWorld;

// Material slots of a simulator.
constexpr int PHYSICS_MATERIAL_COUNT = 256;

// A box of a body, at its own offset in body coordinates.
class Geometry {
public:
    // Full sizes along the body axes.
    void setBoxSize(float x, float y, float z);
    void setBoxSizeFromVector(const PhysVector3& size);
    void setTransform(const PhysTransform& t);
    PhysVector3 getBoxSize() const { return size_; }
    PhysTransform getTransform() const { return transform_; }

private:
    friend class RigidBody;
    explicit Geometry(RigidBody* owner);
    RigidBody* owner_;
    PhysVector3 size_;
    PhysTransform transform_;
};

// A line fixed to a body (start and vector in body coordinates) that reports
// the nearest surface of the terrain or of another body along it.
class Sensor {
public:
    void setLine(const PhysVector3& start, const PhysVector3& vector);
    // The length of the line beyond the surface; 0 when the line touches nothing.
    float getDetectDepth() const { return depth_; }
    // Unit world normal of the surface hit, facing the line's start.
    PhysVector3 getDetectNormal() const { return normal_; }
    // The hit point in world coordinates.
    PhysVector3 getDetectContactPoint() const { return contactPoint_; }
    // The body hit, or null for the terrain or no hit.
    RigidBody* getDetectRigidBody() const { return hitBody_; }
    // Unit direction of the line, body coordinates.
    PhysVector3 getDirection() const { return direction_; }
    PhysVector3 getLineStart() const { return start_; }
    PhysVector3 getLineVector() const { return vector_; }

private:
    friend class RigidBody;
    friend class Simulator;
    Sensor() = default;
    PhysVector3 start_;
    PhysVector3 vector_;
    PhysVector3 direction_;
    float lineLength_ = 0.0f;
    float depth_ = 0.0f;
    PhysVector3 normal_;
    PhysVector3 contactPoint_;
    RigidBody* hitBody_ = nullptr;
};

// The per-step callback the kit calls for every controller.
class ControllerCallback {
public:
    virtual ~ControllerCallback() = default;
    virtual void onController(Controller& controller) {}
};

// Holds the force and the torque (world axes) its callback last set; the kit
// applies them to its body in every step until they are set again.
class Controller {
public:
    RigidBody* getRigidBody() const { return body_; }
    void setForce(const PhysVector3& force) { force_ = force; }
    void setTorque(const PhysVector3& torque) { torque_ = torque; }
    PhysVector3 getForce() const { return force_; }
    PhysVector3 getTorque() const { return torque_; }

private:
    friend class RigidBody;
    friend class Simulator;
    Controller() = default;
    RigidBody* body_ = nullptr;
    ControllerCallback* callback_ = nullptr;
    int32_t period_ = 0;
    int32_t stepsSinceRun_ = 0;
    PhysVector3 force_;
    PhysVector3 torque_;
};

struct RigidBodyImpl;

// A rigid body: a compound of boxes, with its origin at the centre of mass.
// Bodies never fall asleep. Getters copy out; setters act at once.
class RigidBody {
public:
    Geometry* addGeometry();
    Sensor* addSensor();
    Controller* addController(ControllerCallback* callback, int32_t period);
    void setCollideWithinSet(bool collide) { collideWithinSet_ = collide; }
    bool getCollideWithinSet() const { return collideWithinSet_; }
    void updateBoundingBox();
    // The diagonal of the inertia tensor in body axes.
    void setInertiaTensor(const PhysVector3& diagonal);
    void setMass(float mass);
    float getMass() const { return mass_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    PhysVector3 getPosition() const;
    PhysMatrix3 getRotation() const;
    // The same rotation as a unit quaternion: its matrix gives getRotation's rows.
    PhysQuaternion getRotationQuaternion() const;
    PhysTransform getTransform() const;
    PhysVector3 getVelocity() const;
    PhysVector3 getAngularVelocity() const;
    PhysVector3 getAngularMomentum() const;
    // Velocity of the point at offset (world axes) from the centre of mass.
    PhysVector3 getPointVelocity(const PhysVector3& offset) const;

    void setPosition(const PhysVector3& p);
    void setRotation(const PhysMatrix3& r);
    void setVelocity(const PhysVector3& v);
    void setAngularMomentum(const PhysVector3& l);

    // Sensors in creation order; nextSensor gives null at the end.
    void beginSensorIteration() { sensorCursor_ = 0; }
    Sensor* nextSensor();
    // Controllers in creation order; nextController gives null at the end.
    void beginControllerIteration() { controllerCursor_ = 0; }
    Controller* nextController();
    int32_t sensorCount() const;
    int32_t geometryCount() const;

    RigidBody(const RigidBody&) = delete;
    RigidBody& operator=(const RigidBody&) = delete;

private:
    friend class Simulator;
    friend class Geometry;
    explicit RigidBody(Simulator* simulator);
    ~RigidBody();
    void rebuildShape();
    void refreshBounds();
    void applyMassProperties();

    Simulator* simulator_;
    RigidBodyImpl* impl_;
    bool collideWithinSet_ = false;
    float mass_ = 1.0f;
    PhysVector3 inertia_;
    void* userData_ = nullptr;
    int32_t sensorCursor_ = 0;
    int32_t controllerCursor_ = 0;
};

class Simulator {
public:
    // Gravity is an acceleration in world axes. The allocator is unused (null).
    static Simulator* create(const SimulatorSizeInfo& sizes, void* allocator, const PhysVector3& gravity);
    static void destroy(Simulator* simulator);

    // Friction and restitution of a slot. A contact between two slots uses the
    // geometric mean of their values, so a slot against itself means exactly
    // what was set. False for a slot outside the table.
    bool setMaterial(int32_t index, float friction, float restitution);
    // The static terrain, copied; replaces an earlier one. An empty mesh (or
    // one whose triangles all point outside its vertices) makes no terrain.
    void setTerrainMesh(const TerrainMesh& mesh);
    // Null when the pool of bodies is full.
    RigidBody* createRigidBody();

    // Runs the world for the given time in equal steps. In each step the
    // sensors are updated, every controller's callback runs once (also when
    // the time is 0), the forces and torques they hold are applied and the
    // world moves on by one step.
    void advance(float seconds, int32_t steps, void* timing = nullptr);

    int32_t rigidBodyCount() const;
    int32_t terrainTriangleCount() const;
    PhysVector3 getGravity() const { return gravity_; }

    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

private:
    friend class RigidBody;
    friend class Geometry;
    Simulator(const SimulatorSizeInfo& sizes, const PhysVector3& gravity);
    ~Simulator();
    void updateSensors();
    void applyMaterials();

    SimulatorSizeInfo sizes_;
    PhysVector3 gravity_;
    PhysicsWorld* world_;
    int32_t geometriesMade_ = 0;
    int32_t sensorsMade_ = 0;
    int32_t controllersMade_ = 0;
};

// Each diagonal entry 2 d^2 mass / 3, d the largest of the three full sizes.
PhysVector3 boxInertiaTensorFromVector(const PhysVector3& size, float mass);
