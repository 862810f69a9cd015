/*
 * Keeps a tree of local poses and derives world poses from them on demand. Setters store local
 * values and mark the subtree dirty; world getters call UpdateWorld, which refreshes stale
 * ancestors first and caches the result. World-space setters convert into the parent's space and
 * then use the local setters. SetParent relinks the tree, restores the world pose if asked, and
 * finally lets the game object re-evaluate its active state.
 */
#include <engine/core/GameObject.h>
#include <engine/core/Transform.h>

#include <algorithm>
#include <cassert>

namespace engine {

namespace {

// An axis with zero scale yields 0 instead of infinity or NaN, as the original coordinate cannot
// be recovered there.
Vector3 SafeDivide(const Vector3& v, const Vector3& scale) {
    return {scale.x != 0.0f ? v.x / scale.x : 0.0f, scale.y != 0.0f ? v.y / scale.y : 0.0f,
            scale.z != 0.0f ? v.z / scale.z : 0.0f};
}

} // namespace

// A transform is a member of its game object and lives exactly as long, so weak references to it
// watch the object's token.
std::weak_ptr<const void> Transform::LifeToken() const {
    return _gameObject->LifeToken();
}

void Transform::MarkDirty() {
    // A clean node has clean ancestors, so a dirty node's whole subtree is already dirty.
    if (_dirty) {
        return;
    }
    _dirty = true;
    for (Transform* child : _children) {
        child->MarkDirty();
    }
}

void Transform::UpdateWorld() const {
    if (!_dirty) {
        return;
    }
    if (_parent == nullptr) {
        _worldPosition = _localPosition;
        _worldRotation = _localRotation;
        _lossyScale = _localScale;
    } else {
        // The lines below read the parent's cached fields directly, so they must be current first.
        // Bringing every ancestor up to date also upholds the rule MarkDirty relies on: a clean
        // node never has a dirty ancestor.
        _parent->UpdateWorld();
        _worldPosition = _parent->TransformPoint(_localPosition);
        _worldRotation = _parent->_worldRotation * _localRotation;
        // Scales multiply per axis without regard to rotation, so a rotated child of an unevenly
        // scaled parent gets an approximation, not a skew.
        _lossyScale = Vector3::Scale(_parent->_lossyScale, _localScale);
    }
    _dirty = false;
}

Vector3 Transform::Position() const {
    UpdateWorld();
    return _worldPosition;
}

Quaternion Transform::Rotation() const {
    UpdateWorld();
    return _worldRotation;
}

Vector3 Transform::LossyScale() const {
    UpdateWorld();
    return _lossyScale;
}

void Transform::SetPosition(const Vector3& position) {
    SetLocalPosition(_parent == nullptr ? position : _parent->InverseTransformPoint(position));
}

void Transform::SetRotation(const Quaternion& rotation) {
    // World rotation is parent * local, so the local one is the parent's inverse times the world
    // rotation, in that order.
    SetLocalRotation(_parent == nullptr ? rotation : Quaternion::Inverse(_parent->Rotation()) * rotation);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

void Transform::SetLocalPosition(const Vector3& position) {
    _localPosition = position;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    _localRotation = rotation;
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& scale) {
    _localScale = scale;
    MarkDirty();
}

Vector3 Transform::TransformPoint(const Vector3& localPoint) const {
    UpdateWorld();
    // Scale, then rotate, then move. With position (10, 0, 0), scale 2 and no rotation, local (1,
    // 0, 0) becomes (12, 0, 0).
    return _worldPosition + _worldRotation * Vector3::Scale(_lossyScale, localPoint);
}

Vector3 Transform::InverseTransformPoint(const Vector3& worldPoint) const {
    UpdateWorld();
    // Undoes TransformPoint in reverse order: (12, 0, 0) less (10, 0, 0) is (2, 0, 0), and
    // dividing by scale 2 gives (1, 0, 0).
    return SafeDivide(_worldRotation.Conjugate() * (worldPoint - _worldPosition), _lossyScale);
}

Vector3 Transform::InverseTransformDirection(const Vector3& worldDirection) const {
    return Rotation().Conjugate() * worldDirection;
}

Vector3 Transform::TransformVector(const Vector3& localVector) const {
    UpdateWorld();
    return _worldRotation * Vector3::Scale(_lossyScale, localVector);
}

Vector3 Transform::InverseTransformVector(const Vector3& worldVector) const {
    UpdateWorld();
    return SafeDivide(_worldRotation.Conjugate() * worldVector, _lossyScale);
}

void Transform::Translate(const Vector3& delta, bool inWorldSpace) {
    SetPosition(Position() + (inWorldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool inWorldSpace) {
    Quaternion turn = Quaternion::Euler(eulerDegrees);
    if (inWorldSpace) {
        // Multiplying on the left turns about the world axes; on the right, as below, about the
        // transform's own axes.
        SetRotation(turn * Rotation());
    } else {
        SetLocalRotation(_localRotation * turn);
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion turn = Quaternion::AngleAxis(degrees, axis);
    // Swings the offset from the pivot. At (3, 0, 0), half a turn about the y axis through (1, 0,
    // 0) takes offset (2, 0, 0) to (-2, 0, 0), ending at (-1, 0, 0).
    SetPosition(point + turn * (Position() - point));
    SetRotation(turn * Rotation());
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    Vector3 forward = worldTarget - Position();
    // A target at the transform's own position gives no direction, so the rotation is left alone.
    if (forward.SqrMagnitude() > 0.0f) {
        SetRotation(Quaternion::LookRotation(forward, worldUp));
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent || parent == this) {
        return;
    }
    assert((parent == nullptr || !parent->IsChildOf(*this)) && "a transform cannot become its own descendant");
    // The world pose has to be read while the old parent is still linked; afterwards it would be
    // computed from the new one.
    Vector3 position = Position();
    Quaternion rotation = Rotation();
    Vector3 scale = LossyScale();
    if (_parent != nullptr) {
        auto& siblings = _parent->_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    _parent = parent;
    if (_parent != nullptr) {
        _parent->_children.push_back(this);
    }
    _dirty = false; // force the subtree walk below
    MarkDirty();
    if (worldPositionStays) {
        SetPosition(position);
        SetRotation(rotation);
        Vector3 parentScale = _parent != nullptr ? _parent->LossyScale() : Vector3::One();
        // Local scale is the old world scale over the new parent's: 6 under a parent of 2 becomes
        // 3. On an axis where the parent's scale is 0 it becomes 0.
        SetLocalScale(SafeDivide(scale, parentScale));
    }
    // Comes last so that whatever the activation change triggers sees the final parent and pose.
    _gameObject->OnParentChanged();
}

Transform& Transform::Root() {
    Transform* root = this;
    while (root->_parent != nullptr) {
        root = root->_parent;
    }
    return *root;
}

int Transform::GetSiblingIndex() const {
    if (_parent == nullptr) {
        return 0;
    }
    auto& siblings = _parent->_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (_parent == nullptr) {
        return;
    }
    auto& siblings = _parent->_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // The list is already one shorter here, so the index counts positions among the other
    // siblings. With three children, 0 to 2 are valid, and -1 or 7 both mean last.
    if (index < 0 || index > static_cast<int>(siblings.size())) {
        index = static_cast<int>(siblings.size());
    }
    siblings.insert(siblings.begin() + index, this);
}

// The walk starts at the node itself, so a transform counts as its own child.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* node = this; node != nullptr; node = node->_parent) {
        if (node == &ancestor) {
            return true;
        }
    }
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* node = this;
    while (!path.empty() && node != nullptr) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        // Each round takes one segment and searches direct children only: "Arm/Hand" looks for
        // "Arm" here, then "Hand" beneath it. A missing segment ends in null, and an empty path
        // returns this transform.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const Transform* child : node->_children) {
            if (child->gameObject().name == name) {
                next = child;
                break;
            }
        }
        node = next;
    }
    return const_cast<Transform*>(node);
}

} // namespace engine
