#include "scenes/Scenes.hpp"

#include "scenes/AdsScenes.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/ShowcaseScene.hpp"

namespace mirello {

void RegisterScenes(Engine& engine) {
    // The battlefield and menus live in one scene that is loaded again for every level.
    engine.RegisterScene("Game", &BuildGameScene);
    // Art and sound review, reached by --showcase.
    engine.RegisterScene("Showcase", &BuildShowcaseScene);
    // Every facade operation on buttons, reached by --test-ads.
    engine.RegisterScene("TestAPI", &BuildTestApiScene);
}

const std::string& FirstScene() {
    static const std::string first = "Game";
    return first;
}

}  // namespace mirello
