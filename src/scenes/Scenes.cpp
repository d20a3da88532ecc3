#include "scenes/Scenes.hpp"

#include "scenes/AdsScenes.hpp"
#include "scenes/ConstructionScene.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/ShowcaseScene.hpp"
#include "scenes/Startup.hpp"

namespace mirello {

void RegisterScenes(Engine& engine) {
    // The build order: the consent scene first, the splash with its advert second.
    engine.RegisterScene(kConsentScene, &BuildConsentScene);
    engine.RegisterScene(kSplashScene, &BuildSplashScene);
    // The battlefield and menus live in one scene that is loaded again for every level.
    engine.RegisterScene("Game", &BuildGameScene);
    // Art and sound review, reached by --showcase.
    engine.RegisterScene("Showcase", &BuildShowcaseScene);
    // Every facade operation on buttons, reached by --test-ads.
    engine.RegisterScene("TestAPI", &BuildTestApiScene);
    // The level editor, reached from the start menu's Construction.
    engine.RegisterScene("Construction", &BuildConstructionScene);
}

const std::string& FirstScene() {
    static const std::string first = kConsentScene;
    return first;
}

bool OpenFirstScene(Engine& engine, const std::string& name) {
    // The art review needs neither the language nor the adverts.
    if (name == FirstScene() || name == "Showcase") return engine.LoadSceneNow(name);
    return engine.LoadSceneNow(name, &BuildStartupObjects);
}

}  // namespace mirello
