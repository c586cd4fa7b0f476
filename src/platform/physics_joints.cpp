// Joints over Bullet's own: a ball joint without limits is a point-to-point
// constraint, with limits a cone-twist constraint (the cone and the twist about
// the frame's first axis); a hinge is a hinge constraint about the frame's
// second axis. The damping of the relative spin is our own, applied before
// each step.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics.h"
#include "platform/physics_world.h"

namespace {

// Bullet turns a hinge about its frame's third axis; ours turns about the
// second. The same frame with its axes renamed (x, y, z) -> (z, x, y) keeps
// it right-handed and puts our second axis third.
btTransform hingeFrame(const PhysTransform& frame) {
    const btTransform t = toBt(frame);
    const btMatrix3x3& b = t.getBasis();
    btMatrix3x3 renamed;
    for (int row = 0; row < 3; ++row) renamed[row] = btVector3(b[row][2], b[row][0], b[row][1]);
    return btTransform(renamed, t.getOrigin());
}

float meanInverseInertia(const btRigidBody& body) {
    const btVector3& d = body.getInvInertiaDiagLocal();
    return (d.x() + d.y() + d.z()) / 3.0f;
}

}   // namespace

Constraint::Constraint(Simulator* simulator, RigidBody* a, RigidBody* b)
    : simulator_(simulator), a_(a), b_(b), impl_(new ConstraintImpl) {
    frameInA_.setIdentity();
    frameInB_.setIdentity();
}

Constraint::~Constraint() {
    if (impl_->joint) simulator_->world_->world.removeConstraint(impl_->joint.get());
    delete impl_;
}

void Constraint::setType(int32_t type) {
    if (impl_->joint || (type != CONSTRAINT_BALL && type != CONSTRAINT_HINGE)) return;
    type_ = type;
}

void Constraint::setWorldFrame(const PhysTransform& frame) {
    if (impl_->joint) return;
    const btTransform world = toBt(frame);
    frameInA_ = fromBt(PhysicsAccess::impl(*a_).body->getCenterOfMassTransform().inverse() * world);
    frameInB_ = fromBt(PhysicsAccess::impl(*b_).body->getCenterOfMassTransform().inverse() * world);
}

void Constraint::setFrameB(const PhysTransform& frame) {
    if (impl_->joint) return;
    frameInB_ = frame;
}

void Constraint::setDampingFactor(float d) { damping_ = d > 0.0f ? d : 0.0f; }

void Constraint::setFirstLimitLower(float angle) {
    limitLower_ = angle;
    applyLimits();
}

void Constraint::setFirstLimitUpper(float angle) {
    limitUpper_ = angle;
    applyLimits();
}

void Constraint::enableFirstLimit(bool on) {
    firstLimitOn_ = on;
    applyLimits();
}

void Constraint::setSecondLimitValue(float angle) {
    secondLimit_ = angle;
    applyLimits();
}

void Constraint::enableSecondLimit(bool on) {
    secondLimitOn_ = on;
    applyLimits();
}

void Constraint::setIterationCount(int32_t count) {
    iterations_ = std::max(count, 1);
    applyIterations();
}

std::vector<Constraint*> Constraint::group() const {
    // Every joint reached from this one through shared bodies, this one included.
    const std::vector<Constraint*>& all = simulator_->world_->constraints;
    std::vector<const RigidBody*> bodies = {a_, b_};
    std::vector<Constraint*> members;
    std::vector<bool> taken(all.size(), false);
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < all.size(); ++i) {
            if (taken[i]) continue;
            const Constraint* c = all[i];
            const bool linked = std::find(bodies.begin(), bodies.end(), c->a_) != bodies.end() ||
                                std::find(bodies.begin(), bodies.end(), c->b_) != bodies.end();
            if (!linked) continue;
            taken[i] = grew = true;
            members.push_back(all[i]);
            bodies.push_back(c->a_);
            bodies.push_back(c->b_);
        }
    }
    return members;
}

int32_t Constraint::getIterationCount() const {
    int32_t largest = iterations_;
    for (const Constraint* c : group()) largest = std::max(largest, c->iterations_);
    return largest;
}

void Constraint::applyIterations() {
    // Every joint of the group takes the group's count, and never fewer
    // passes than the world solves anyway.
    const std::vector<Constraint*> members = group();
    int32_t passes = simulator_->world_->world.getSolverInfo().m_numIterations;
    for (const Constraint* c : members) passes = std::max(passes, c->iterations_);
    for (Constraint* c : members)
        if (c->impl_->joint) c->impl_->joint->setOverrideNumSolverIterations(passes);
}

void Constraint::build() {
    btRigidBody& a = *PhysicsAccess::impl(*a_).body;
    btRigidBody& b = *PhysicsAccess::impl(*b_).body;
    if (type_ == CONSTRAINT_HINGE) {
        // Bullet's hinge angle is its first body's turn against its second: A goes first.
        auto hinge = std::make_unique<btHingeConstraint>(a, b, hingeFrame(frameInA_), hingeFrame(frameInB_), false);
        impl_->hinge = hinge.get();
        impl_->joint = std::move(hinge);
    } else if (firstLimitOn_ || secondLimitOn_) {
        auto cone = std::make_unique<btConeTwistConstraint>(b, a, toBt(frameInB_), toBt(frameInA_));
        impl_->coneTwist = cone.get();
        impl_->joint = std::move(cone);
    } else {
        impl_->joint = std::make_unique<btPoint2PointConstraint>(b, a, toBt(frameInB_.position), toBt(frameInA_.position));
    }
    applyLimits();
    // The two bodies of a joint overlap where they meet: they must not collide.
    simulator_->world_->world.addConstraint(impl_->joint.get(), true);
}

void Constraint::applyLimits() {
    if (impl_->hinge) {
        if (firstLimitOn_)
            impl_->hinge->setLimit(limitLower_, limitUpper_);
        else
            impl_->hinge->setLimit(1.0f, -1.0f);   // Bullet's "no limit"
    }
    if (impl_->coneTwist) {
        // A span of pi is never reached: that limit is off.
        const float swing = firstLimitOn_ ? std::clamp(limitUpper_, 0.0f, SIMD_PI) : SIMD_PI;
        const float twist = secondLimitOn_ ? std::clamp(std::fabs(secondLimit_), 0.0f, SIMD_PI) : SIMD_PI;
        impl_->coneTwist->setLimit(swing, swing, twist);
    }
}

void Constraint::enable(bool on) {
    if (on && !impl_->joint) build();
    enabled_ = on;
    if (impl_->joint) impl_->joint->setEnabled(on);
    applyIterations();
    if (on) {
        PhysicsAccess::impl(*a_).body->activate(true);
        PhysicsAccess::impl(*b_).body->activate(true);
    }
}

void Constraint::damp(float seconds) {
    if (!enabled_ || damping_ <= 0.0f || seconds <= 0.0f) return;
    btRigidBody& a = *PhysicsAccess::impl(*a_).body;
    btRigidBody& b = *PhysicsAccess::impl(*b_).body;
    const float k = meanInverseInertia(a) + meanInverseInertia(b);
    if (!(k > 0.0f)) return;
    // The relative spin decays as under a torque -d w over the step, exactly,
    // so a large factor or a long step stops the spin but never reverses it.
    const btVector3 relative = a.getAngularVelocity() - b.getAngularVelocity();
    const btVector3 impulse = relative * ((1.0f - std::exp(-damping_ * k * seconds)) / k);
    a.applyTorqueImpulse(-impulse);
    b.applyTorqueImpulse(impulse);
}

// ---------------------------------------------------------------------------
// The simulator's pool of joints

Constraint* Simulator::createConstraint(RigidBody* a, RigidBody* b) {
    if (a == b || !holds(a) || !holds(b)) return nullptr;
    if (int32_t(world_->constraints.size()) >= sizes_.constraintsCount) return nullptr;
    Constraint* c = new Constraint(this, a, b);
    world_->constraints.push_back(c);
    return c;
}

void Simulator::freeConstraint(Constraint* constraint) {
    auto& all = world_->constraints;
    auto it = std::find(all.begin(), all.end(), constraint);
    if (it == all.end()) return;
    all.erase(it);
    delete constraint;
}
