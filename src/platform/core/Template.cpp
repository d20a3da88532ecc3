#include "platform/core/Template.hpp"

#include "platform/core/Engine.hpp"

namespace mirello {

GameObject* Template::Instantiate(Vec3 position, float rotation, GameObject* parent) const {
    if (!build_) return nullptr;
    auto owned = std::make_unique<GameObject>(name_, false);
    GameObject* root = owned.get();
    Engine::Current().Adopt(std::move(owned));
    build_(*root);
    if (parent) root->transform().SetParent(&parent->transform());
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    // Copied while a scene is built, it is created with the rest of the scene.
    if (Engine::Current().buildingScene() && !(parent && parent->live())) return root;
    root->GoLive();
    return root;
}

}  // namespace mirello
