#include "engine/tween/Tween.h"
#include "engine/tween/Motion.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"

namespace velmoro {

// [SECTION] Records

namespace {
enum class Kind : uint8_t {
    Position,
    LocalPosition,
    PositionAxis,
    LocalPositionAxis,
    Rotation,
    LocalRotation,
    LocalScale,
    Shake,
    Float,
    Vector,
};

// Float noise in accumulated frame deltas must not cost a whole extra frame: 12 frames of 1/60 s
// make a 0.2 s step
constexpr float kTimeEpsilon = 1e-5f;
} // namespace

// The fields the frame step reads come first, so a running tween costs few cache lines
struct TweenRecord {
    bool ended = false;
    bool started = false;
    bool relative = false;
    bool speedBased = false;
    bool unscaled = false;
    Kind kind = Kind::Position;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    RotateMode mode = RotateMode::Fast;
    int8_t spinAxis = -1;     // Beyond360: the one Euler component that changes, if only one does
    int axis = 0;
    int loops = 1;
    int completed = 0;
    float duration = 0;   // a speed until Begin when speed-based
    float delay = 0;
    float elapsed = 0;
    int64_t createdFrame = 0;
    Ref<Transform> transform;   // transform tweens
    LifePtr owner;              // getter tweens: the owner's life

    // Vector values of the current loop: positions, scale, Beyond360 Euler angles; scalars in x
    glm::vec3 from{0.0f}, to{0.0f};
    // Fast rotations, and the shake's resting rotation
    glm::quat fromQ{1, 0, 0, 0}, toQ{1, 0, 0, 0};
    // Beyond360 spins about one axis: the fixed turns before and after the moving one (Euler
    // angles apply Z, then X, then Y), worked out once, so a frame costs one sine and cosine
    glm::quat spinBefore{1, 0, 0, 0}, spinAfter{1, 0, 0, 0};

    uint64_t id = 0;             // 0: a free slot
    const Life* key = nullptr;   // what KillTarget matches
    glm::vec3 endArg{0.0f};      // the end (or offset) as given; Euler degrees for rotations
    // Shake: offsets in degrees at evenly spaced keys, zero at both ends
    std::vector<glm::vec3> shake;

    std::function<float()> getF;
    std::function<void(float)> setF;
    std::function<glm::vec3()> getV;
    std::function<void(glm::vec3)> setV;
    std::function<void()> onComplete;
    std::function<void()> onKill;

    bool Alive() const { return owner ? owner->alive : bool(transform); }
    bool FastRotation() const {
        return (kind == Kind::Rotation || kind == Kind::LocalRotation) && mode == RotateMode::Fast;
    }
};

// [SECTION] Values

namespace {
using Record = TweenRecord;

float LerpScalar(float a, float b, float f) {
    if (f == 1.0f) return b;
    if (f == 0.0f) return a;
    return a + (b - a) * f;
}

// Writes one component by name: indexing by a run-time number forces the vector through memory
void SetAxis(glm::vec3& p, int axis, float v) {
    if (axis == 0)
        p.x = v;
    else if (axis == 1)
        p.y = v;
    else
        p.z = v;
}

glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float f) {
    if (f == 1.0f) return b;
    if (f == 0.0f) return a;
    return a + (b - a) * f;
}

// Eased value fraction of the current loop at time fraction p: a yoyo's way back plays the
// forward curve in reverse
float LegFraction(const Record& r, float p) {
    bool backward = r.loopType == LoopType::Yoyo && (r.completed % 2) == 1;
    return ApplyEase(r.ease, backward ? 1.0f - p : p);
}

glm::vec3 ShakeOffset(const Record& r, float f) {
    if (r.shake.size() < 2) return glm::vec3(0.0f);
    float at = std::clamp(f, 0.0f, 1.0f) * static_cast<float>(r.shake.size() - 1);
    size_t i = std::min(static_cast<size_t>(at), r.shake.size() - 2);
    return Lerp(r.shake[i], r.shake[i + 1], at - static_cast<float>(i));
}

// One axis's turn, as EulerToQuat builds it
glm::quat AxisTurn(int axis, float degrees) {
    float half = glm::radians(degrees) * 0.5f;
    float c = std::cos(half), sn = std::sin(half);
    return glm::quat(c, axis == 0 ? sn : 0.0f, axis == 1 ? sn : 0.0f, axis == 2 ? sn : 0.0f);
}

void CacheSpin(Record& r) {
    r.spinAxis = -1;
    int moving = 0;
    for (int i = 0; i < 3; ++i)
        if (r.from[i] != r.to[i]) {
            ++moving;
            r.spinAxis = static_cast<int8_t>(i);
        }
    if (moving != 1) {
        r.spinAxis = -1;
        return;
    }
    // Our Euler order is Y * X * Z
    const glm::quat y = AxisTurn(1, r.from.y), x = AxisTurn(0, r.from.x), z = AxisTurn(2, r.from.z);
    const glm::quat one(1, 0, 0, 0);
    switch (r.spinAxis) {
    case 0: r.spinBefore = y, r.spinAfter = z; break;
    case 1: r.spinBefore = one, r.spinAfter = x * z; break;
    default: r.spinBefore = y * x, r.spinAfter = one; break;
    }
}

// EulerToQuat(e) for a Beyond360 rotation, cheaply when it spins about one axis
glm::quat EulerTurn(const Record& r, glm::vec3 e) {
    if (r.spinAxis < 0) return EulerToQuat(e);
    return r.spinBefore * AxisTurn(r.spinAxis, e[r.spinAxis]) * r.spinAfter;
}

// A point in parent's space taken to world space one level at a time. Exact (applying each
// level's scale, rotation and offset to a point is what the level's matrix does) and several
// times cheaper than building and inverting the parent's matrix every frame.
glm::vec3 ToWorld(const Transform* parent, const glm::vec3& local) {
    glm::vec3 p = local;
    for (const Transform* t = parent; t; t = t->parent())
        p = t->localPosition() + t->localRotation() * (t->localScale() * p);
    return p;
}

glm::vec3 FromWorld(const Transform* parent, const glm::vec3& world) {
    if (!parent) return world;
    glm::vec3 p =
        glm::conjugate(parent->localRotation()) * (FromWorld(parent->parent(), world) - parent->localPosition());
    glm::vec3 s = parent->localScale();
    // A level scaled to nothing has no inverse; its children stay put along that axis
    for (int i = 0; i < 3; ++i) p[i] = s[i] != 0.0f ? p[i] / s[i] : p[i];
    return p;
}

void Apply(Record& r, float f) {
    switch (r.kind) {
    case Kind::Float: r.setF(LerpScalar(r.from.x, r.to.x, f)); return;
    case Kind::Vector: r.setV(Lerp(r.from, r.to, f)); return;
    default: break;
    }
    Transform& t = *r.transform;
    switch (r.kind) {
    case Kind::Position: t.SetLocalPosition(FromWorld(t.parent(), Lerp(r.from, r.to, f))); break;
    case Kind::LocalPosition: t.SetLocalPosition(Lerp(r.from, r.to, f)); break;
    case Kind::PositionAxis: {
        glm::vec3 p = ToWorld(t.parent(), t.localPosition());
        SetAxis(p, r.axis, LerpScalar(r.from.x, r.to.x, f));
        t.SetLocalPosition(FromWorld(t.parent(), p));
        break;
    }
    case Kind::LocalPositionAxis: {
        glm::vec3 p = t.localPosition();
        SetAxis(p, r.axis, LerpScalar(r.from.x, r.to.x, f));
        t.SetLocalPosition(p);
        break;
    }
    case Kind::Rotation:
    case Kind::LocalRotation: {
        glm::quat q;
        if (r.mode == RotateMode::Beyond360)
            q = EulerTurn(r, Lerp(r.from, r.to, f));
        else
            q = f == 1.0f ? r.toQ : f == 0.0f ? r.fromQ : glm::slerp(r.fromQ, r.toQ, f);
        // A world rotation goes through the parent's (unit) rotation; kept in this one function
        // so the value stays in registers on the way to the transform
        if (r.kind == Kind::Rotation && t.parent()) q = glm::conjugate(t.parent()->rotation()) * q;
        t.SetLocalRotation(q);
        break;
    }
    case Kind::LocalScale: t.SetLocalScale(Lerp(r.from, r.to, f)); break;
    case Kind::Shake: t.SetLocalRotation(r.fromQ * EulerToQuat(ShakeOffset(r, f))); break;
    default: break;
    }
}

// Degrees between two orientations, the short way
float AngleBetween(glm::quat a, glm::quat b) {
    float d = std::min(1.0f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
}

// Reads the start value and works out the end; runs once, when the tween first moves
void Begin(Record& r) {
    r.started = true;
    auto endOf = [&](glm::vec3 start) { return r.relative ? start + r.endArg : r.endArg; };
    auto scalar = [&](float start) {
        r.from = glm::vec3(start, 0, 0);
        r.to = glm::vec3(r.relative ? start + r.endArg.x : r.endArg.x, 0, 0);
    };
    switch (r.kind) {
    case Kind::Float: scalar(r.getF()); break;
    case Kind::Vector:
        r.from = r.getV();
        r.to = endOf(r.from);
        break;
    case Kind::Position:
        r.from = r.transform->position();
        r.to = endOf(r.from);
        break;
    case Kind::LocalPosition:
        r.from = r.transform->localPosition();
        r.to = endOf(r.from);
        break;
    case Kind::PositionAxis: scalar(r.transform->position()[r.axis]); break;
    case Kind::LocalPositionAxis: scalar(r.transform->localPosition()[r.axis]); break;
    case Kind::Rotation:
    case Kind::LocalRotation: {
        bool world = r.kind == Kind::Rotation;
        glm::quat q = world ? r.transform->rotation() : r.transform->localRotation();
        if (r.mode == RotateMode::Beyond360) {
            r.from = QuatToEuler(q);
            r.to = endOf(r.from);
            CacheSpin(r);
        } else {
            r.fromQ = q;
            r.toQ = EulerToQuat(endOf(QuatToEuler(q)));
        }
        break;
    }
    case Kind::LocalScale:
        r.from = r.transform->localScale();
        r.to = endOf(r.from);
        break;
    case Kind::Shake: r.fromQ = r.transform->localRotation(); break;
    }

    if (r.speedBased && r.kind != Kind::Shake) {
        float speed = r.duration;
        float distance = r.FastRotation() ? AngleBetween(r.fromQ, r.toQ) : glm::length(r.to - r.from);
        if (speed <= 0.0f) {
            Log::Error("tween: speed-based tween on \"" + (r.transform ? r.transform->name() : std::string("a value")) +
                       "\" has speed " + std::to_string(speed) + "; jumping to the end");
            r.duration = 0.0f;
        } else {
            r.duration = distance / speed;
        }
    }
    // Reduced motion: a long one-shot tween is cut short, a shake keeps still (loops keep their pace)
    if (Motion::Reduced() && r.loops == 1) {
        r.duration = std::min(r.duration, Motion::kReducedLongest);
        if (r.kind == Kind::Shake) std::fill(r.shake.begin(), r.shake.end(), glm::vec3(0.0f));
    }
}

// Moves on by `count` whole loops without showing them: an incremental tween's range moves on
// by its own length each loop, and a yoyo only needs the loop count for its direction
void SkipLoops(Record& r, int count) {
    if (count <= 0) return;
    r.completed += count;
    if (r.loopType != LoopType::Incremental || r.kind == Kind::Shake) return;
    if (r.FastRotation()) {
        for (int i = 0; i < count; ++i) {
            glm::quat step = r.toQ * glm::inverse(r.fromQ);
            r.fromQ = r.toQ;
            r.toQ = glm::normalize(step * r.toQ);
        }
    } else {
        glm::vec3 span = (r.to - r.from) * static_cast<float>(count);
        r.from += span;
        r.to += span;   // the axes that do not move keep their cached turns
        if (r.kind == Kind::Rotation || r.kind == Kind::LocalRotation) {
            // An endless spin would climb to angles where floats get coarse; whole 720-degree
            // steps leave every turn exactly as it was (half-angles shift by whole circles)
            for (int i = 0; i < 3; ++i) {
                float whole = 720.0f * std::floor(r.from[i] / 720.0f);
                r.from[i] -= whole;
                r.to[i] -= whole;
            }
        }
    }
}

// Sets the value the tween ends on: the end of its last loop, or for a tween that loops
// forever, the end of the loop it is in
void JumpToEnd(Record& r) {
    if (!r.started) Begin(r);
    if (r.loops > 0) SkipLoops(r, r.loops - 1 - r.completed);
    Apply(r, LegFraction(r, 1.0f));
}

// Advances by dt; true once the last loop has ended (the end value is then set)
bool Advance(Record& r, float dt) {
    if (!r.started) {
        // Made during this frame: it first moves in the next one
        if (r.createdFrame == Time::frameCount()) return false;
        if (r.delay > 0.0f) {
            r.delay -= dt;
            if (r.delay > 0.0f) return false;
            dt = -r.delay;
            r.delay = 0.0f;
        }
        Begin(r);
    }
    r.elapsed += dt;
    while (r.duration <= 0.0f || r.elapsed + kTimeEpsilon >= r.duration) {
        if (r.loops > 0 && r.completed + 1 >= r.loops) {
            Apply(r, LegFraction(r, 1.0f));
            return true;
        }
        if (r.duration <= 0.0f) {
            // A zero-length loop that repeats forever: one loop per frame, never a hang
            SkipLoops(r, 1);
            r.elapsed = 0.0f;
            Apply(r, LegFraction(r, 0.0f));
            return false;
        }
        r.elapsed = std::max(0.0f, r.elapsed - r.duration);
        SkipLoops(r, 1);
    }
    Apply(r, LegFraction(r, r.elapsed / r.duration));
    return false;
}
} // namespace

// [SECTION] The system

// Owns every running tween. Records live in fixed blocks (stable addresses, neighbours close in
// memory), are reused after the frame in which they end, and run in creation order; handles
// find them by slot and id.
class TweenSystem {
public:
    static TweenSystem& Get() {
        static TweenSystem s;
        return s;
    }

    Tween Make(Kind kind, Transform* transform, const RoutineOwner* owner, glm::vec3 endArg, float duration) {
        uint32_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            slot = slotCount_++;
            if (slot / kBlock >= blocks_.size()) blocks_.push_back(std::make_unique<Record[]>(kBlock));
        }
        Record& r = At(slot);
        r = Record{};
        r.id = nextId_++;
        r.kind = kind;
        if (transform) {
            r.transform = Ref<Transform>(transform);
            r.key = transform->life().get();
        } else {
            r.owner = owner->life();
            r.key = owner->life().get();
        }
        r.endArg = endArg;
        r.duration = duration;
        r.createdFrame = Time::frameCount();
        order_.push_back(slot);
        ++active_;
        return Tween(slot, r.id);
    }

    // A handle that was just made always has its record
    static Record& RecordOf(const Tween& tw) { return *tw.Find(); }

    Record* Find(uint32_t slot, uint64_t id) {
        if (id == 0 || slot >= slotCount_) return nullptr;
        Record& r = At(slot);
        return r.id == id && !r.ended ? &r : nullptr;
    }

    // Ends a record: the callbacks are moved out first, so they may start or kill tweens freely
    void End(Record& r, bool complete, bool quiet) {
        r.ended = true;
        endedSince_ = true;
        --active_;
        auto onComplete = std::move(r.onComplete);
        auto onKill = std::move(r.onKill);
        r.onComplete = nullptr;
        r.onKill = nullptr;
        if (quiet) return;
        if (complete && onComplete) onComplete();
        if (onKill) onKill();
    }

    void Kill(Record& r, bool complete) {
        if (!r.Alive()) {
            End(r, false, true);
            return;
        }
        if (complete) JumpToEnd(r);
        End(r, complete, false);
    }

    int KillTarget(const Life* key, bool complete) {
        std::vector<std::pair<uint32_t, uint64_t>> hits;
        for (uint32_t slot : order_) {
            const Record& r = At(slot);
            if (!r.ended && r.key == key) hits.emplace_back(slot, r.id);
        }
        // A callback may already have ended a later hit, so each is looked up again
        for (auto [slot, id] : hits)
            if (Record* r = Find(slot, id)) Kill(*r, complete);
        return static_cast<int>(hits.size());
    }

    bool IsTweening(const Life* key) const {
        for (uint32_t slot : order_) {
            const Record& r = At(slot);
            if (!r.ended && r.key == key && r.Alive()) return true;
        }
        return false;
    }

    int ActiveCount() const { return active_; }

    void Update() {
        const float scaled = Time::deltaTime();
        const float unscaled = Time::unscaledDeltaTime();
        // Tweens made by callbacks during the pass are appended and first move next frame
        const size_t n = order_.size();
        for (size_t i = 0; i < n; ++i) {
            Record* r = &At(order_[i]);
            if (r->ended) continue;
            if (!r->Alive()) {
                End(*r, false, true);
                continue;
            }
            if (Advance(*r, r->unscaled ? unscaled : scaled)) End(*r, true, false);
        }
        if (endedSince_) Compact();
    }

    void Clear() {
        endedSince_ = false;
        blocks_.clear();
        slotCount_ = 0;
        free_.clear();
        order_.clear();
        active_ = 0;
    }

private:
    TweenSystem() {
        Runtime::Get().AddHook(Runtime::Hook::Tweens, [] { TweenSystem::Get().Update(); });
        Runtime::Get().AddHook(Runtime::Hook::Reset, [] { TweenSystem::Get().Clear(); });
    }

    // Frees the slots of ended records; their captures (and the target's life) go with them
    void Compact() {
        endedSince_ = false;
        size_t out = 0;
        for (uint32_t slot : order_) {
            Record& r = At(slot);
            if (r.ended) {
                r = Record{};
                free_.push_back(slot);
            } else {
                order_[out++] = slot;
            }
        }
        order_.resize(out);
    }

    static constexpr uint32_t kBlock = 64;
    Record& At(uint32_t slot) const { return blocks_[slot / kBlock][slot % kBlock]; }

    std::vector<std::unique_ptr<Record[]>> blocks_;
    uint32_t slotCount_ = 0;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> order_;
    int active_ = 0;
    bool endedSince_ = false;   // some record ended since the last Compact
    uint64_t nextId_ = 1;   // kept across Reset, so no handle from before it matches
};

// [SECTION] Factories

namespace {
Tween MakeTransform(Kind kind, Transform& t, glm::vec3 end, float duration) {
    return TweenSystem::Get().Make(kind, &t, nullptr, end, duration);
}
Tween MakeAxis(Kind kind, int axis, Transform& t, float end, float duration) {
    Tween tw = MakeTransform(kind, t, glm::vec3(end, 0, 0), duration);
    TweenSystem::RecordOf(tw).axis = axis;
    return tw;
}
} // namespace

Tween Tween::Move(Transform& t, glm::vec3 end, float duration) { return MakeTransform(Kind::Position, t, end, duration); }
Tween Tween::MoveY(Transform& t, float end, float duration) { return MakeAxis(Kind::PositionAxis, 1, t, end, duration); }
Tween Tween::LocalMove(Transform& t, glm::vec3 end, float duration) {
    return MakeTransform(Kind::LocalPosition, t, end, duration);
}
Tween Tween::LocalMoveX(Transform& t, float end, float duration) {
    return MakeAxis(Kind::LocalPositionAxis, 0, t, end, duration);
}
Tween Tween::LocalMoveY(Transform& t, float end, float duration) {
    return MakeAxis(Kind::LocalPositionAxis, 1, t, end, duration);
}

Tween Tween::Rotate(Transform& t, glm::vec3 endEuler, float duration, RotateMode mode) {
    Tween tw = MakeTransform(Kind::Rotation, t, endEuler, duration);
    TweenSystem::RecordOf(tw).mode = mode;
    return tw;
}
Tween Tween::LocalRotate(Transform& t, glm::vec3 endEuler, float duration, RotateMode mode) {
    Tween tw = MakeTransform(Kind::LocalRotation, t, endEuler, duration);
    TweenSystem::RecordOf(tw).mode = mode;
    return tw;
}
Tween Tween::Scale(Transform& t, glm::vec3 end, float duration) { return MakeTransform(Kind::LocalScale, t, end, duration); }
Tween Tween::Scale(Transform& t, float end, float duration) { return Scale(t, glm::vec3(end), duration); }

Tween Tween::ShakeRotation(Transform& t, float duration, glm::vec3 strength, int vibrato, float randomness,
                           bool fadeOut) {
    Tween tw = MakeTransform(Kind::Shake, t, glm::vec3(0.0f), duration);
    Record& r = TweenSystem::RecordOf(tw);
    r.ease = Ease::Linear;
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    const int swings = std::max(1, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
    r.shake.reserve(static_cast<size_t>(swings) + 2);
    r.shake.emplace_back(0.0f);
    for (int i = 0; i < swings; ++i) {
        float amplitude = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(swings) : 1.0f;
        float side = (i % 2 == 0) ? 1.0f : -1.0f;
        glm::vec3 swing;
        // Each axis strays from the plain back-and-forth by up to `randomness` degrees; what is
        // left of the swing along the axis is the cosine of that stray
        for (int axis = 0; axis < 3; ++axis) {
            float stray = Random::Range(-randomness, randomness);
            swing[axis] = strength[axis] * amplitude * side * std::cos(glm::radians(stray));
        }
        r.shake.push_back(swing);
    }
    r.shake.emplace_back(0.0f);
    return tw;
}

Tween Tween::To(const RoutineOwner& owner, std::function<float()> get, std::function<void(float)> set, float end,
                float duration) {
    Tween tw = TweenSystem::Get().Make(Kind::Float, nullptr, &owner, glm::vec3(end, 0, 0), duration);
    Record& r = TweenSystem::RecordOf(tw);
    r.getF = std::move(get);
    r.setF = std::move(set);
    return tw;
}

Tween Tween::To(const RoutineOwner& owner, std::function<glm::vec3()> get, std::function<void(glm::vec3)> set,
                glm::vec3 end, float duration) {
    Tween tw = TweenSystem::Get().Make(Kind::Vector, nullptr, &owner, end, duration);
    Record& r = TweenSystem::RecordOf(tw);
    r.getV = std::move(get);
    r.setV = std::move(set);
    return tw;
}

// [SECTION] By target, and the frame step

int Tween::KillTarget(const RoutineOwner& target, bool complete) {
    return TweenSystem::Get().KillTarget(target.life().get(), complete);
}
bool Tween::IsTweening(const RoutineOwner& target) { return TweenSystem::Get().IsTweening(target.life().get()); }
int Tween::ActiveCount() { return TweenSystem::Get().ActiveCount(); }
void Tween::UpdateAll() { TweenSystem::Get().Update(); }

// [SECTION] Handle

TweenRecord* Tween::Find() const { return TweenSystem::Get().Find(slot_, id_); }

Tween& Tween::SetEase(Ease ease) {
    if (Record* r = Find()) r->ease = ease;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (Record* r = Find()) {
        r->loops = loops < 0 ? -1 : std::max(1, loops);
        r->loopType = type;
    }
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
    if (Record* r = Find()) r->relative = relative;
    return *this;
}
Tween& Tween::SetSpeedBased(bool speedBased) {
    if (Record* r = Find()) r->speedBased = speedBased;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (Record* r = Find()) r->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetUpdate(bool unscaled) {
    if (Record* r = Find()) r->unscaled = unscaled;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (Record* r = Find()) r->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
    if (Record* r = Find()) r->onKill = std::move(fn);
    return *this;
}

void Tween::Kill(bool complete) {
    if (Record* r = Find()) TweenSystem::Get().Kill(*r, complete);
}
bool Tween::IsActive() const {
    Record* r = Find();
    return r && r->Alive();
}

} // namespace velmoro
