#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <limits>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/ColliderPointer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"

namespace velmoro {

namespace {

constexpr glm::vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};
// A body moving near ground advances at most this far between contact checks, so it cannot pass
// through a support that is at least twice as thick
constexpr float kMaxTravel = 0.02f;
constexpr int kMaxSubsteps = 16;
constexpr float kGroundMargin = 0.01f;
// A body that touches ground and stays this slow for kSleepSteps steps (0.2 s) comes to rest
constexpr float kSleepSpeed = 0.05f;   // m/s
constexpr float kSleepSpin = 0.05f;    // rad/s
constexpr int kSleepSteps = 10;
// Spin lost per second while touching ground
constexpr float kContactSpinDamping = 5.0f;

// Stops the body going into the ground along n; friction takes speed off in proportion to the
// speed the ground stopped (so a resting body loses friction * g per second)
void Land(glm::vec3& v, glm::vec3 n, float friction) {
    const float into = glm::dot(v, n);
    if (into >= 0) return;
    v -= into * n;
    const float speed = glm::length(v);
    const float drop = std::max(friction, 0.0f) * -into;
    v = speed > drop ? v * (1.0f - drop / speed) : glm::vec3(0.0f);
}

void Deliver(GameObject& g, Collider& other) {
    std::vector<Ref<Behaviour>> targets;
    for (auto& c : g.components())
        if (auto* b = KindCast<Behaviour>(c.get())) targets.emplace_back(b);
    for (auto& r : targets) {
        if (!r || !r->isActiveAndEnabled()) continue;
        try {
            r->OnTriggerEnter(other);
        } catch (const std::exception& e) {
            Log::Error(r->TypeName() + ".OnTriggerEnter on \"" + r->name() + "\": " + e.what());
        }
    }
}

bool Simulated(const Rigidbody& b) { return !b.isKinematic() && !b.IsSleeping(); }

} // namespace

// [SECTION] Registry

PhysicsWorld& PhysicsWorld::Get() {
    static PhysicsWorld world;
    return world;
}

PhysicsWorld::PhysicsWorld() {
    Runtime::Get().AddHook(Runtime::Hook::Physics, [this] { Step(Time::deltaTime()); });
    Runtime::Get().AddHook(Runtime::Hook::Reset, [this] { Reset(); });
    // Pointer presses on colliders go out with the UI events, once the frame's input is in
    Runtime::Get().AddHook(Runtime::Hook::UiEvents, [] { ColliderPointer::Process(); });
    Runtime::Get().AddHook(Runtime::Hook::Reset, [] { ColliderPointer::Reset(); });
}

void PhysicsWorld::Reset() {
    colliders_.clear();
    bodies_.clear();
    overlaps_.clear();
    ForgetParentPoses();
    sweepAxis_ = 0;
    gravity = kDefaultGravity;
}

void PhysicsWorld::Add(Collider& c) {
    if (std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end()) colliders_.push_back(&c);
}

void PhysicsWorld::Remove(Collider& c) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
    const uint64_t id = c.creationOrder();
    overlaps_.erase(std::remove_if(overlaps_.begin(), overlaps_.end(), [id](const Pair& p) { return p.lo == id || p.hi == id; }),
                    overlaps_.end());
}

void PhysicsWorld::Add(Rigidbody& b) {
    if (std::find(bodies_.begin(), bodies_.end(), &b) == bodies_.end()) bodies_.push_back(&b);
}

void PhysicsWorld::Remove(Rigidbody& b) { bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &b), bodies_.end()); }

// [SECTION] Step

void PhysicsWorld::Step(float dt) {
    UpdateShapes();

    moved_.clear();
    for (Rigidbody* b : bodies_) {
        if (!Simulated(*b)) continue;
        MoveBody(*b, dt);
        moved_.push_back(&b->transform());
    }
    // Colliders on or under a body that moved see its new pose
    if (!moved_.empty()) {
        for (Collider* c : colliders_) {
            for (const Transform* p = &c->transform(); p; p = p->parent()) {
                if (std::find(moved_.begin(), moved_.end(), p) == moved_.end()) continue;
                c->shape_ = c->worldShape();
                c->built_ = false;
                break;
            }
        }
    }

    SortForSweep();
    FindOverlaps();
    ReportNewOverlaps();
}

// Parents' poses are shared by their children (the track's pieces share one root), so each is
// built once per step; consecutive colliders mostly share a parent, which skips the lookup
const Pose& PhysicsWorld::ParentPose(const Transform& t) {
    static const Pose kRoot;
    const Transform* p = t.parent();
    if (!p) return kRoot;
    if (p == lastParent_) return parentPoses_[lastParentIndex_].second;
    size_t i = 0;
    while (i < parentPoses_.size() && parentPoses_[i].first != p) ++i;
    if (i == parentPoses_.size()) {
        const Pose pose = ParentPose(*p) * Pose::Local(*p);   // may add the parents above first
        parentPoses_.emplace_back(p, pose);
        i = parentPoses_.size() - 1;
    }
    lastParent_ = p;
    lastParentIndex_ = i;
    return parentPoses_[i].second;
}

void PhysicsWorld::ForgetParentPoses() {
    parentPoses_.clear();
    lastParent_ = nullptr;
    lastParentIndex_ = 0;
}

void PhysicsWorld::UpdateShapes() {
    ForgetParentPoses();
    for (Collider* c : colliders_) c->moving_ = false;
    for (Rigidbody* b : bodies_) {
        if (!Simulated(*b)) continue;
        for (auto& comp : b->gameObject().components())
            if (auto* c = KindCast<Collider>(comp.get())) c->moving_ = true;
    }
    for (Collider* c : colliders_) {
        const Transform& t = c->transform();
        const glm::vec3 dimensions = c->dimensions();
        // Nothing from the root down to it moved: no pose to read
        const uint64_t version = t.worldVersion();
        if (c->built_ && c->builtVersion_ == version && c->builtCenter_ == c->center && c->builtDimensions_ == dimensions)
            continue;
        c->builtVersion_ = version;
        const Pose& parent = ParentPose(t);
        const Pose local = Pose::Local(t);
        if (c->built_ && c->builtLocal_ == local && c->builtParent_ == parent && c->builtCenter_ == c->center &&
            c->builtDimensions_ == dimensions)
            continue;
        c->shape_ = c->ComputeShape(parent * local);
        c->built_ = true;
        c->builtParent_ = parent;
        c->builtLocal_ = local;
        c->builtCenter_ = c->center;
        c->builtDimensions_ = dimensions;
    }
}

// Semi-implicit Euler in world space; near ground in short substeps, each pushing the body out of
// what it went into along the least-overlap direction
void PhysicsWorld::MoveBody(Rigidbody& body, float dt) {
    Transform& t = body.transform();
    const float invMass = 1.0f / std::max(body.mass, kMinMass);
    glm::vec3 v = body.velocity_ + body.force_ * (invMass * dt);
    if (body.useGravity) v += gravity * dt;
    body.force_ = glm::vec3(0.0f);
    glm::vec3 w = body.angularVelocity_;
    const bool spinning = glm::dot(w, w) > 0;

    solids_.clear();
    for (auto& comp : body.gameObject().components()) {
        auto* c = KindCast<Collider>(comp.get());
        if (c && c->isActiveAndEnabled() && !c->isTrigger) solids_.push_back(c);
    }

    // Ground within reach this step: solid colliders not on a moving body (resting and kinematic
    // bodies count), whose bounds meet the body's bounds swept over the step
    ground_.clear();
    if (!solids_.empty()) {
        WorldShape reach;
        reach.min = glm::vec3(std::numeric_limits<float>::max());
        reach.max = -reach.min;
        for (Collider* c : solids_) {
            reach.min = glm::min(reach.min, c->shape_.min);
            reach.max = glm::max(reach.max, c->shape_.max);
        }
        // A turning box can reach out to its bounding sphere
        const float pad = kGroundMargin + (spinning ? 0.5f * glm::length(reach.max - reach.min) : 0.0f);
        const glm::vec3 travel = v * dt;
        reach.min = glm::min(reach.min, reach.min + travel) - pad;
        reach.max = glm::max(reach.max, reach.max + travel) + pad;
        for (Collider* g : colliders_) {
            if (g->isTrigger || g->moving_ || !BoundsOverlap(reach, g->shape_)) continue;
            if (g->transform().IsChildOf(t)) continue;
            ground_.push_back(g);
        }
    }

    const int steps =
        ground_.empty() ? 1 : std::clamp(static_cast<int>(std::ceil(glm::length(v) * dt / kMaxTravel)), 1, kMaxSubsteps);
    const float h = dt / static_cast<float>(steps);
    glm::vec3 pos = t.position();
    glm::quat rot = t.rotation();
    const glm::vec3 scale = t.lossyScale();
    bool touching = false;
    for (int s = 0; s < steps; ++s) {
        pos += v * h;
        if (spinning) rot = glm::normalize(rot + glm::quat(0.0f, w.x, w.y, w.z) * rot * (0.5f * h));
        if (ground_.empty()) continue;
        bool hit = false;
        for (Collider* c : solids_) {
            WorldShape shape = c->ComputeShape(Pose{pos, rot, scale});
            for (Collider* g : ground_) {
                glm::vec3 n;
                float depth;
                if (!Penetration(shape, g->shape_, n, depth)) continue;
                pos += n * depth;
                shape.Translate(n * depth);
                Land(v, n, body.friction);
                hit = true;
            }
        }
        if (hit && spinning) w *= std::max(0.0f, 1.0f - kContactSpinDamping * h);
        touching = touching || hit;
    }
    t.SetPosition(pos);
    t.SetRotation(rot);

    body.velocity_ = v;
    body.angularVelocity_ = w;
    if (touching && glm::length(v) < kSleepSpeed && glm::length(w) < kSleepSpin) {
        if (++body.slowSteps_ >= kSleepSteps) body.Sleep();
    } else {
        body.slowSteps_ = 0;
    }
}

// [SECTION] Trigger overlaps

void PhysicsWorld::SortForSweep() {
    if (colliders_.empty()) return;
    // Sweep along the axis the colliders spread widest on (along a track: Z). Switching axes
    // re-sorts from scratch (O(n^2) once), so only a clearly wider spread switches. Insertion sort
    // also stays in bounds whatever the keys are (a NaN position from game code included)
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (Collider* c : colliders_) {
        const glm::vec3 mid = 0.5f * (c->shape_.min + c->shape_.max);
        lo = glm::min(lo, mid);
        hi = glm::max(hi, mid);
    }
    const glm::vec3 spread = hi - lo;
    int widest = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
    const int axis = spread[widest] > 1.5f * spread[sweepAxis_] ? widest : sweepAxis_;
    sweepAxis_ = axis;
    auto key = [axis](const Collider* c) { return c->shape_.min[axis]; };
    for (size_t i = 1; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i];
        const float k = key(c);
        size_t j = i;
        for (; j > 0 && key(colliders_[j - 1]) > k; --j) colliders_[j] = colliders_[j - 1];
        colliders_[j] = c;
    }
}

void PhysicsWorld::FindOverlaps() {
    current_.clear();
    const int axis = sweepAxis_;
    const size_t n = colliders_.size();
    for (size_t i = 0; i < n; ++i) {
        Collider* a = colliders_[i];
        const float end = a->shape_.max[axis];
        for (size_t j = i + 1; j < n; ++j) {
            Collider* b = colliders_[j];
            if (b->shape_.min[axis] > end) break;
            if (!a->isTrigger && !b->isTrigger) continue;
            if (&a->gameObject() == &b->gameObject()) continue;
            if (!BoundsOverlap(a->shape_, b->shape_) || !Overlaps(a->shape_, b->shape_)) continue;
            const uint64_t ia = a->creationOrder(), ib = b->creationOrder();
            current_.push_back(ia < ib ? Pair{ia, ib, a, b} : Pair{ib, ia, b, a});
        }
    }
    std::sort(current_.begin(), current_.end());
}

// New overlaps go out in creation order of the pair; the older collider's object hears first.
// A pair found in this step is reported to both objects even if the first one's handler switches
// its own object off; each behaviour hears only while it is active and enabled.
void PhysicsWorld::ReportNewOverlaps() {
    entered_.clear();
    std::set_difference(current_.begin(), current_.end(), overlaps_.begin(), overlaps_.end(), std::back_inserter(entered_));
    overlaps_.swap(current_);
    if (entered_.empty()) return;

    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> reports;
    reports.reserve(entered_.size());
    for (const Pair& p : entered_) reports.emplace_back(p.a, p.b);
    for (auto& [a, b] : reports) {
        if (a && b) Deliver(a->gameObject(), *b);
        if (a && b) Deliver(b->gameObject(), *a);
    }
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(glm::vec3 center, float radius) {
    ForgetParentPoses();
    const WorldShape probe = WorldShape::Sphere(center, radius);
    std::vector<Collider*> hits;
    for (Collider* c : colliders_) {
        const Transform& t = c->transform();
        const WorldShape s = c->ComputeShape(ParentPose(t) * Pose::Local(t));
        if (BoundsOverlap(probe, s) && Overlaps(probe, s)) hits.push_back(c);
    }
    std::sort(hits.begin(), hits.end(), [](const Collider* a, const Collider* b) { return a->creationOrder() < b->creationOrder(); });
    return hits;
}

namespace {

// Where the ray enters the shape (0 when it starts inside); false when it misses
bool RayEnters(const WorldShape& s, glm::vec3 origin, glm::vec3 direction, float& at) {
    if (s.kind == WorldShape::Kind::Sphere) {
        const glm::vec3 m = origin - s.center;
        const float b = glm::dot(m, direction);
        const float c = glm::dot(m, m) - s.radius * s.radius;
        if (c <= 0.0f) {
            at = 0.0f;
            return true;
        }
        if (b > 0.0f) return false;
        const float disc = b * b - c;
        if (disc < 0.0f) return false;
        at = -b - std::sqrt(disc);
        return true;
    }
    // Slabs along the box's own axes
    float near = 0.0f, far = std::numeric_limits<float>::infinity();
    const glm::vec3 rel = origin - s.center;
    for (int i = 0; i < 3; ++i) {
        const float o = glm::dot(rel, s.axis[i]);
        const float d = glm::dot(direction, s.axis[i]);
        if (std::fabs(d) < 1e-8f) {
            if (std::fabs(o) > s.half[i]) return false;
            continue;
        }
        float t0 = (-s.half[i] - o) / d, t1 = (s.half[i] - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
        if (near > far) return false;
    }
    at = near;
    return true;
}

} // namespace

Collider* PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, float& distance) {
    ForgetParentPoses();
    Collider* best = nullptr;
    for (Collider* c : colliders_) {
        const Transform& t = c->transform();
        const WorldShape s = c->ComputeShape(ParentPose(t) * Pose::Local(t));
        float at = 0.0f;
        if (!RayEnters(s, origin, direction, at) || at > maxDistance) continue;
        // Equal distances: the older collider, so the answer does not depend on the sweep order
        if (!best || at < distance || (at == distance && c->creationOrder() < best->creationOrder())) {
            best = c;
            distance = at;
        }
    }
    return best;
}

// [SECTION] Physics

glm::vec3 Physics::gravity() { return PhysicsWorld::Get().gravity; }

std::vector<Ref<Collider>> Physics::OverlapSphere(glm::vec3 center, float radius) {
    std::vector<Ref<Collider>> out;
    for (Collider* c : PhysicsWorld::Get().OverlapSphere(center, radius)) out.emplace_back(c);
    return out;
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance) {
    const float length = glm::length(direction);
    if (!(length > 0.0f)) return false;
    const glm::vec3 unit = direction / length;
    float distance = 0.0f;
    Collider* c = PhysicsWorld::Get().Raycast(origin, unit, maxDistance, distance);
    if (!c) return false;
    hit.collider = Ref<Collider>(c);
    hit.distance = distance;
    hit.point = origin + unit * distance;
    return true;
}

void Physics::Simulate(float dt) { PhysicsWorld::Get().Step(dt); }

} // namespace velmoro
