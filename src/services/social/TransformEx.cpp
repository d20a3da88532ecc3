/*
 * Empties a parent in two passes, listing its children before destroying them, so the index loop
 * never walks a changing list.
 */
#include "services/social/TransformEx.hpp"

#include <vector>

#include "platform/core/GameObject.hpp"

namespace mirello {

void TransformEx::Clear(Transform* parent) {
    if (!parent) return;
    std::vector<GameObject*> children;
    for (int i = 0; i < parent->childCount(); ++i) children.push_back(parent->GetChild(i)->gameObject());
    for (GameObject* child : children) Destroy(child);
}

}  // namespace mirello
