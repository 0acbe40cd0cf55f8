/*
 * Works out world poses from local ones and keeps the parent and child links of the transform tree
 * in step. Pose is stored relative to the parent: the world getters climb the parent chain, and
 * the world setters convert back through the parent. Pose setters and relinking call Changed, so
 * that a listener hears of watched transforms.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"

namespace velmoro {

glm::mat4 Transform::localToWorldMatrix() const {
    // Applied right to left: scale, rotation, translation, then the parent's matrix.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::vec3 Transform::position() const {
    return parent_ ? glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::SetPosition(glm::vec3 p) {
    // Under an unrotated parent at x 10 with scale 2, world x 14 becomes local x 2.
    localPosition_ = parent_ ? glm::vec3(glm::inverse(parent_->localToWorldMatrix()) * glm::vec4(p, 1.0f)) : p;
    Changed(TransformChange::Pose);
}

glm::quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(glm::quat q) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    Changed(TransformChange::Pose);
}

glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

glm::vec3 Transform::TransformPoint(glm::vec3 p) const { return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f)); }

glm::vec3 Transform::InverseTransformPoint(glm::vec3 p) const {
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(p, 1.0f));
}

// Self multiplies on the right, turning about the object's own axes; World multiplies on the left,
// turning about the world's.
void Transform::Rotate(glm::vec3 e, Space space) {
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * EulerToQuat(e));
    else
        SetRotation(EulerToQuat(e) * rotation());
}

void Transform::Translate(glm::vec3 d, Space space) {
    // Self turns d by the world rotation but does not scale it, so the distance moved is d's
    // length in world units.
    SetPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Starts at the new parent itself, so parenting to oneself is refused too. A cycle would make
    // every climb up the parent chain endless.
    for (Transform* p = parent; p; p = p->parent_) {
        if (p == this) {
            Log::Error("transform: cannot parent \"" + name() + "\" under its own descendant");
            return;
        }
    }
    // Must be read before the links change, since all three depend on the old parent.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
        parent_->Changed(TransformChange::Tree);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        parent_->Changed(TransformChange::Tree);
    }
    Changed(TransformChange::Tree);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // Divides out the new parent's scale: world 6 under 2 gives local 3. An axis where the
        // parent's scale is 0 takes the world value, avoiding a division by zero.
        localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    Runtime::Get().RefreshTree(gameObject(), true);
}

Transform& Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount()) {
        Log::Error("transform: GetChild(" + std::to_string(i) + ") on \"" + name() + "\", which has " +
                   std::to_string(childCount()) + " children; check the object's child layout");
        std::abort();
    }
    return *children_[static_cast<size_t>(i)];
}

Transform* Transform::Find(const std::string& path) const {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->name() != head) continue;
        if (slash == std::string::npos) return c;
        // Siblings may share a name: if this one lacks the rest of the path, the search goes on to
        // the next.
        if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The size is taken after the removal: for A, B, C, moving A to 3 clamps to 2 and gives B, C,
    // A.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    parent_->Changed(TransformChange::Tree);
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* p = this; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::Inspect(nlohmann::json& f) const {
    auto v3 = [](glm::vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); };
    f["localPosition"] = v3(localPosition_);
    f["localEulerAngles"] = v3(localEulerAngles());
    f["localScale"] = v3(localScale_);
}

} // namespace velmoro
