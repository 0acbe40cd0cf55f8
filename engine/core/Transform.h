#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace velmoro {

enum class Space { Self, World };

// What changed on a watched transform: its own pose, or the tree around it (its parent, the
// order or number of its children, its object's activity, its object going away)
enum class TransformChange { Pose, Tree };

// Position, rotation and scale relative to the parent, and the ordered children.
// World values (matrix, its inverse, rotation, scale) are kept and worked out again only after
// this transform or one above it changed: a change marks its subtree stale (stopping where a part
// is already stale, since below a stale transform everything is), and a read brings the chain up
// to date from the highest stale parent down.
class Transform final : public Component {
public:
    glm::vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(glm::vec3 p) {
        localPosition_ = p;
        MarkStale();
        Changed(TransformChange::Pose);
    }
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(glm::quat q) {
        localRotation_ = glm::normalize(q);
        MarkStale();
        Changed(TransformChange::Pose);
    }
    glm::vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalEulerAngles(glm::vec3 e) {
        localRotation_ = EulerToQuat(e);
        MarkStale();
        Changed(TransformChange::Pose);
    }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(glm::vec3 s) {
        localScale_ = s;
        MarkStale();
        Changed(TransformChange::Pose);
    }

    glm::vec3 position() const;
    void SetPosition(glm::vec3 p);
    glm::quat rotation() const;
    void SetRotation(glm::quat q);
    glm::vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    void SetEulerAngles(glm::vec3 e) { SetRotation(EulerToQuat(e)); }
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const { return rotation() * kForward; }
    glm::vec3 right() const { return rotation() * kRight; }
    glm::vec3 up() const { return rotation() * kUp; }

    glm::mat4 localToWorldMatrix() const { return World().matrix; }
    const glm::mat4& worldToLocalMatrix() const;
    glm::vec3 TransformPoint(glm::vec3 p) const;
    glm::vec3 InverseTransformPoint(glm::vec3 p) const;

    void Rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
    void Translate(glm::vec3 delta, Space space = Space::Self);

    Transform* parent() const { return parent_; }
    // Keeps the world pose when worldPositionStays, else keeps the local values. A parent in
    // another scene moves the object to that scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // Stops with a message naming the object when i is out of range
    Transform& GetChild(int i) const;
    // A direct child by name (or a path "a/b"), null if none
    Transform* Find(const std::string& name) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(parent_ ? parent_->children_.size() : 0)); }
    bool IsChildOf(const Transform& other) const;
    const std::vector<Transform*>& children() const { return children_; }
    Transform& root();

    // Changes each time this transform's world pose may have changed (its own pose, one above
    // it, its parent): a cache built from the pose keeps it and is up to date while it reads the
    // same. Brings the kept world values up to date
    uint64_t worldVersion() const {
        World();
        return version_;
    }

    void Inspect(nlohmann::json& fields) const override;

    // A cache computed from transforms (the UI layout) hears of every change to the ones it
    // watches, so it can work again only where something moved. One listener for the program.
    using ChangeListener = void (*)(Transform&, TransformChange);
    static void SetChangeListener(ChangeListener listener) { listener_ = listener; }
    void SetWatched(bool watched) { watched_ = watched; }
    bool watched() const { return watched_; }
    void Changed(TransformChange what) {
        if (watched_ && listener_) listener_(*this, what);
    }

private:
    struct WorldPose {
        glm::mat4 matrix{1.0f};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 scale{1.0f};
    };
    const WorldPose& World() const {
        if (stale_) Refresh();
        return world_;
    }
    void Refresh() const;
    // This transform and everything below it: the kept world values are out of date
    void MarkStale() {
        if (stale_) return;
        stale_ = true;
        inverseStale_ = true;
        ++version_;
        for (Transform* c : children_) c->MarkStale();
    }

    static inline ChangeListener listener_ = nullptr;
    bool watched_ = false;
    friend class GameObject;
    friend class Runtime;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable WorldPose world_;
    mutable glm::mat4 inverse_{1.0f};
    mutable bool stale_ = true;
    mutable bool inverseStale_ = true;
    uint64_t version_ = 0;   // marks from up to date to stale
};

} // namespace velmoro
