// The rigid-body kit the race runs on, as the game's own small interface over
// Bullet. Nothing outside src/platform sees Bullet: the race talks to a
// simulator of rigid bodies made of boxes, with downward line sensors for the
// wheels, controllers whose callback sets a force and a torque every step,
// ball and hinge joints between bodies, a table of materials and a static
// triangle terrain.
#pragma once
#include <cstdint>
#include <vector>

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
class Constraint;
class Simulator;
struct PhysicsWorld;
struct ConstraintImpl;
struct PhysicsAccess;

// Material slots of a simulator.
constexpr int PHYSICS_MATERIAL_COUNT = 256;

// A box of a body, at its own offset in body coordinates; 1 x 1 x 1 at the
// body's centre as it is made.
class Geometry {
public:
    // Full sizes along the body axes.
    void setBoxSize(float x, float y, float z);
    void setBoxSizeFromVector(const PhysVector3& size);
    void setTransform(const PhysTransform& t);
    PhysVector3 getBoxSize() const { return size_; }
    PhysTransform getTransform() const { return transform_; }
    // The material slot of this box's contacts (0 until set); a slot outside
    // the table is refused (false) and the box keeps its slot.
    bool setMaterialIndex(int32_t index);
    int32_t getMaterialIndex() const { return material_; }

private:
    friend class RigidBody;
    explicit Geometry(RigidBody* owner);
    RigidBody* owner_;
    PhysVector3 size_;
    PhysTransform transform_;
    int32_t material_ = 0;
};

// A line fixed to a body (start and vector in body coordinates) that reports
// its deepest hit on the terrain or on another body's box: the nearest surface
// it crosses, or, when it starts inside another body's box, that box with the
// whole line beyond its surface.
class Sensor {
public:
    void setLine(const PhysVector3& start, const PhysVector3& vector);
    // The length of the line beyond the surface; 0 when the line touches nothing.
    float getDetectDepth() const { return depth_; }
    // Unit world normal of the surface hit, facing the line's start. For a
    // line that starts inside a box: the face the line came in through.
    PhysVector3 getDetectNormal() const { return normal_; }
    // The hit point in world coordinates (the line's start when it starts inside a box).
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
// A body never comes to rest unless it is given a resting threshold. Getters
// copy out; setters act at once.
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
    // The rotation of a unit quaternion (a longer one is normalised first; one
    // of no length changes nothing). Wakes the body.
    void setRotationQuaternion(const PhysQuaternion& q);
    void setVelocity(const PhysVector3& v);
    void setAngularMomentum(const PhysVector3& l);

    // The body's own force and torque (world axes), applied in every
    // following step beside its controllers' until set again. A vector with
    // a component of size 1e-6 or more wakes the body.
    void setForce(const PhysVector3& force);
    void setTorque(const PhysVector3& torque);
    // Force as setForce, torque (point - centre) x force, point in world
    // coordinates. A force that is not zero wakes the body.
    void setForceAtPoint(const PhysVector3& force, const PhysVector3& worldPoint);
    PhysVector3 getForce() const { return force_; }
    PhysVector3 getTorque() const { return torque_; }
    // Adds impulse / mass to the velocity at once and wakes the body.
    void applyImpulse(const PhysVector3& impulse);

    // Lets the body come to rest once its speed and its angular speed have
    // stayed below the threshold for a while; anything that moves it, or a
    // controller force, wakes it again. 0 or less: it never rests.
    void setRestingThreshold(float threshold);
    float getRestingThreshold() const { return restingThreshold_; }
    bool isResting() const;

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
    friend class Constraint;
    friend struct PhysicsAccess;
    explicit RigidBody(Simulator* simulator);
    ~RigidBody();
    void rebuildShape();
    void refreshBounds();
    void applyMassProperties();
    void wakeFor(const PhysVector3& v);

    Simulator* simulator_;
    RigidBodyImpl* impl_;
    bool collideWithinSet_ = false;
    float mass_ = 1.0f;
    PhysVector3 inertia_;
    PhysVector3 force_;
    PhysVector3 torque_;
    float restingThreshold_ = 0.0f;
    void* userData_ = nullptr;
    int32_t sensorCursor_ = 0;
    int32_t controllerCursor_ = 0;
};

// The kinds of joint.
constexpr int32_t CONSTRAINT_BALL = 0;
constexpr int32_t CONSTRAINT_HINGE = 2;

// A joint between two bodies. It is described first (type, frame, limits,
// damping) and comes into force when it is first enabled, which fixes its
// anchors in both bodies; a frame set after that changes nothing. Two bodies
// held by an enabled joint do not collide with each other.
//
// The joint frame: its position is the anchor, its rotation rows are its axes.
// - Ball joint: the anchors of both bodies stay together. The first limit's
//   upper value is the half-angle of a cone about the frame's first axis
//   within which body A's copy of that axis stays (0 in the lower value, the
//   cone's own axis, is its only lower bound); the second limit value bounds
//   the twist about that axis to +- the value.
// - Hinge: body A turns against body B about the frame's second axis only;
//   the first limit bounds that angle (A's turn relative to B, right-handed
//   about the axis, 0 where the two frames meet) to lower .. upper.
class Constraint {
public:
    // CONSTRAINT_BALL or CONSTRAINT_HINGE; anything else, or any change once
    // the joint is in force, is ignored.
    void setType(int32_t type);
    int32_t getType() const { return type_; }
    // The frame in world coordinates, kept relative to both bodies as they stand now.
    void setWorldFrame(const PhysTransform& frame);
    // The frame relative to body B alone.
    void setFrameB(const PhysTransform& frame);
    // A torque of -d times the two bodies' relative angular velocity (d >= 0),
    // applied so that no factor can make it overshoot.
    void setDampingFactor(float d);
    float getDampingFactor() const { return damping_; }
    void setFirstLimitLower(float angle);
    void setFirstLimitUpper(float angle);
    void enableFirstLimit(bool on);
    void setSecondLimitValue(float angle);
    void enableSecondLimit(bool on);
    // Solver passes asked for the joint's group (the joints linked through
    // shared bodies); the largest request of a group counts for all of it,
    // and the world never solves fewer passes than its own.
    void setIterationCount(int32_t count);
    int32_t getIterationCount() const;
    void enable(bool on);
    bool isEnabled() const { return enabled_; }
    RigidBody* getRigidBodyA() const { return a_; }
    RigidBody* getRigidBodyB() const { return b_; }

    Constraint(const Constraint&) = delete;
    Constraint& operator=(const Constraint&) = delete;

private:
    friend class Simulator;
    Constraint(Simulator* simulator, RigidBody* a, RigidBody* b);
    ~Constraint();
    void build();
    void applyLimits();
    std::vector<Constraint*> group() const;
    void applyIterations();
    void damp(float seconds);

    Simulator* simulator_;
    RigidBody* a_;
    RigidBody* b_;
    ConstraintImpl* impl_;
    int32_t type_ = CONSTRAINT_BALL;
    PhysTransform frameInA_;
    PhysTransform frameInB_;
    float damping_ = 0.0f;
    float limitLower_ = 0.0f;
    float limitUpper_ = 0.0f;
    float secondLimit_ = 0.0f;
    bool firstLimitOn_ = false;
    bool secondLimitOn_ = false;
    int32_t iterations_ = 1;
    bool enabled_ = false;
};

class Simulator {
public:
    // Gravity is an acceleration in world axes. The allocator is unused (null).
    static Simulator* create(const SimulatorSizeInfo& sizes, void* allocator, const PhysVector3& gravity);
    static void destroy(Simulator* simulator);

    // Friction and restitution of a slot. A contact between two boxes (or a
    // box and the terrain) takes the larger friction and the larger
    // restitution of their two slots: a slot against itself means exactly
    // what was set, and a slot of friction 0 adds no friction of its own but
    // takes away none of the other's. False for a slot outside the table.
    bool setMaterial(int32_t index, float friction, float restitution);
    // The static terrain, copied; replaces an earlier one. An empty mesh (or
    // one whose triangles all point outside its vertices) makes no terrain.
    void setTerrainMesh(const TerrainMesh& mesh);
    // Null when the pool of bodies is full.
    RigidBody* createRigidBody();
    // Returns the body with its boxes, sensors and controllers to their
    // pools, and frees the joints still holding it. A body this simulator
    // does not hold is left alone.
    void freeRigidBody(RigidBody* body);
    // A joint between two different bodies of this simulator; null when the
    // pool of joints is full or the bodies do not qualify.
    Constraint* createConstraint(RigidBody* a, RigidBody* b);
    // Returns the joint to its pool; a joint this simulator does not hold is left alone.
    void freeConstraint(Constraint* constraint);

    // Runs the world for the given time in equal steps. In each step the
    // sensors are updated, every controller's callback runs once (also when
    // the time is 0), the forces and torques they hold are applied and the
    // world moves on by one step.
    void advance(float seconds, int32_t steps, void* timing = nullptr);

    // What each pool holds now.
    int32_t rigidBodyCount() const;
    int32_t geometryCount() const { return geometriesMade_; }
    int32_t sensorCount() const { return sensorsMade_; }
    int32_t controllerCount() const { return controllersMade_; }
    int32_t constraintCount() const;
    int32_t terrainTriangleCount() const;
    PhysVector3 getGravity() const { return gravity_; }

    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

private:
    friend class RigidBody;
    friend class Geometry;
    friend class Constraint;
    friend struct PhysicsAccess;
    Simulator(const SimulatorSizeInfo& sizes, const PhysVector3& gravity);
    ~Simulator();
    void updateSensors();
    void applyForces();
    bool holds(const RigidBody* body) const;

    SimulatorSizeInfo sizes_;
    PhysVector3 gravity_;
    PhysicsWorld* world_;
    int32_t geometriesMade_ = 0;
    int32_t sensorsMade_ = 0;
    int32_t controllersMade_ = 0;
};

// Each diagonal entry 2 d^2 mass / 3, d the largest of the three full sizes.
PhysVector3 boxInertiaTensorFromVector(const PhysVector3& size, float mass);
// The same with the three full sizes given one by one.
PhysVector3 boxInertiaTensor(float width, float height, float depth, float mass);
