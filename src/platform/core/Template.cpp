#include "platform/core/Template.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Links.hpp"

namespace mirello {

GameObject* Template::Instantiate(Vec3 position, float rotation, GameObject* parent) const {
    if (!build_) return nullptr;
    Engine& engine = Engine::Current();
    const size_t first = engine.objects().size();
    auto owned = std::make_unique<GameObject>(name_, false);
    GameObject* root = owned.get();
    engine.Adopt(std::move(owned));
    build_(*root);
    // A copy made during play is checked as a scene build is; one made during a build, with it.
    if (!engine.buildingScene()) ReportEmptyLinks(engine.objects(), first);
    if (parent) root->transform().SetParent(&parent->transform());
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    // Copied while a scene is built, it is created with the rest of the scene.
    if (Engine::Current().buildingScene() && !(parent && parent->live())) return root;
    root->GoLive();
    return root;
}

}  // namespace mirello
