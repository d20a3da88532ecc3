#include <gtest/gtest.h>

#include "EngineHarness.hpp"
#include "RenderHarness.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Screen.hpp"
#include "platform/render/SpriteAtlas.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/resources/Assets.hpp"

namespace mirello {

// A camera's steady draws come from a kept picture of them; every frame must look exactly as if
// everything had been drawn afresh, while walls go, change tint and tanks drive over them. The
// fresh frame comes from a second window that keeps nothing, so the kept one is drawn once a frame
// over its own last frame, as a player's window is.
class StaticLayer : public testing::EngineTest {
protected:
    std::unique_ptr<Renderer> renderer = testing::HeadlessTestRenderer(416, 320);
    std::unique_ptr<Renderer> fresh = testing::HeadlessTestRenderer(416, 320);
    std::shared_ptr<const SpriteAtlas> atlas;
    void SetUp() override {
        ASSERT_TRUE(renderer && fresh);
        fresh->UseStaticLayers(false);
        auto loaded = SpriteAtlas::Load(Assets());
        ASSERT_TRUE(loaded);
        atlas = std::make_shared<const SpriteAtlas>(std::move(*loaded));
        SpriteAtlas::SetShared(atlas);
        renderer->Attach(engine, false);
        engine.RegisterScene("Empty", [] {});
    }
    void TearDown() override { SpriteAtlas::SetShared(nullptr); }

    static SpriteRenderer* Put(const char* sprite, float x, float y, int order) {
        auto* o = GameObject::Create(sprite);
        o->transform().SetPosition({x, y, 0});
        auto* r = o->AddComponent<SpriteRenderer>(sprite);
        r->sortingOrder = order;
        return r;
    }
    // The frame as drawn with the kept layer, and again with everything drawn afresh.
    void ExpectSameAsAfresh(int frame) {
        auto kept = renderer->Capture();
        mends += renderer->lastFrame().layerMends;
        const int fromLayer = renderer->lastFrame().fromLayer;
        renderer->Present();
        auto afresh = fresh->Capture();
        ASSERT_TRUE(kept && afresh);
        EXPECT_TRUE(kept->TopDownPixels() == afresh->TopDownPixels()) << "frame " << frame;
        layerFrames += fromLayer > 0;
    }
    int layerFrames = 0;
    int mends = 0;  // pictures redrawn only where they changed
};

TEST_F(StaticLayer, EveryFrameLooksAsIfDrawnAfresh) {
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->transform().SetPosition({208, 160, -10});
    cam->orthographicSize = 160;
    cam->backgroundColor = {12, 14, 20, 255};
    std::vector<SpriteRenderer*> walls;
    for (int row = 0; row < 16; ++row)  // the top rows show the background
        for (int col = 0; col < 26; ++col)
            walls.push_back(Put((row + col) % 7 == 0 ? "steel" : "brick", col * 16.0f + 8, row * 16.0f + 8, 1));
    // A column of enlarged icons that overlap: mending around one that goes must not cut the others.
    std::vector<SpriteRenderer*> icons;
    for (int i = 0; i < 8; ++i) {
        icons.push_back(Put("panel_enemy", 395, 290.0f - i * 9.5f, 5));
        icons.back()->transform().SetLocalScale({1.37f, 1.37f, 1});
    }
    SpriteRenderer* tank = Put("player_l1_up_0", 40, 40, 10);
    SpriteRenderer* forest = Put("forest", 200, 200, 30);  // steady, but over the tank: drawn each frame
    auto* label = GameObject::Create("Label")->AddComponent<TextMesh>("STAGE 1", 14);
    label->transform().SetPosition({300, 300, 0});
    label->sortingOrder = 40;

    for (int frame = 0; frame < 150; ++frame) {
        tank->transform().SetPosition({40.0f + (frame % 40) * 9, 40.0f + (frame % 40) * 6, 0});
        if (frame == 40) walls[30]->gameObject()->SetActive(false);               // a brick shot away
        if (frame == 45) icons[3]->gameObject()->SetActive(false);                // an enemy leaves the reserve
        if (frame == 50) walls[200]->color = {1, 0.5f, 0.5f, 1};                  // a wall tinted
        if (frame == 60) walls[2]->sprite = "steel";                              // a wall of another kind
        if (frame % 10 == 0) walls[77]->sprite = frame % 20 ? "steel" : "brick";  // one that keeps changing
        if (frame == 100) cam->backgroundColor = {40, 0, 0, 255};
        if (frame == 120) forest->gameObject()->SetActive(false);
        engine.Step(kFrame);
        ExpectSameAsAfresh(frame);
    }
    // The layer was used, not only drawn around.
    EXPECT_GE(layerFrames, 80);
    EXPECT_GE(mends, 3) << "the shot brick, the tint and the changed wall mend the picture in place";
}

}  // namespace mirello
