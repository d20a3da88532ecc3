#include <gtest/gtest.h>

#include "game/GameHarness.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/Social.hpp"
#include "services/ads/API.hpp"
#include "services/social/ToastMgr.hpp"

namespace mirello {
using Toast = testing::GameTest;

namespace {
struct Shown {
    bool active;
    std::string text;
    float alpha;
};
Shown Look(ToastMgr* toasts) {
    return {toasts->canvasGroup->gameObject()->activeSelf(), toasts->toastText->text, toasts->canvasGroup->alpha};
}
}  // namespace

// 1 s in, 2 s on, 1 s out, then gone, and only then the callback.
TEST_F(Toast, FadesInStaysAndFadesOutThenCallsBack) {
    BuildSocial();
    Frames(1);
    ToastMgr* toasts = ToastMgr::Instance();
    int called = 0;
    toasts->Show("Hello", [&] { ++called; });
    struct Step {
        int frames;  // of 1/60 s since the previous row
        bool active;
        float alpha;
        int called;
    } steps[] = {
        {0, true, 0, 0},     {30, true, 0.5f, 0},  {30, true, 1, 0}, {90, true, 1, 0},
        {60, true, 0.5f, 0}, {29, true, 0.02f, 0}, {2, false, 0, 1}, {120, false, 0, 1},
    };
    int at = 0;
    for (const Step& s : steps) {
        Frames(s.frames);
        at += s.frames;
        Shown look = Look(toasts);
        EXPECT_EQ(look.active, s.active) << "frame " << at;
        EXPECT_EQ(look.text, "Hello") << "frame " << at;
        if (s.active) {
            EXPECT_NEAR(look.alpha, s.alpha, 0.03f) << "frame " << at;
        }
        EXPECT_EQ(called, s.called) << "frame " << at;
    }
}

// A second toast replaces the first at once and starts again from nothing; the first one's
// callback never runs, the second's runs 4 s after its own start.
TEST_F(Toast, ASecondToastCutsOffTheFirstWithoutItsCallback) {
    for (int cutAfter : {30, 150, 220}) {  // fading in, on screen, fading out
        Fresh();
        BuildSocial();
        Frames(1);
        ToastMgr* toasts = ToastMgr::Instance();
        int first = 0, second = 0;
        toasts->Show("first", [&] { ++first; });
        Frames(cutAfter);
        toasts->Show("second", [&] { ++second; });
        Shown look = Look(toasts);
        EXPECT_TRUE(look.active);
        EXPECT_EQ(look.text, "second");
        EXPECT_EQ(look.alpha, 0) << "cut at " << cutAfter;
        Frames(239);
        EXPECT_TRUE(Look(toasts).active) << "cut at " << cutAfter;
        EXPECT_EQ(second, 0);
        Frames(2);
        EXPECT_FALSE(Look(toasts).active) << "cut at " << cutAfter;
        EXPECT_EQ(second, 1);
        Frames(300);
        EXPECT_EQ(first, 0) << "cut at " << cutAfter;
        EXPECT_EQ(second, 1);
    }
}

// A toast runs on scaled time: the pause holds it on screen.
TEST_F(Toast, ThePauseHoldsIt) {
    BuildSocial();
    Frames(1);
    ToastMgr* toasts = ToastMgr::Instance();
    toasts->Show("held");
    Frames(60);
    Time::SetTimeScale(0);
    Frames(600);
    EXPECT_TRUE(Look(toasts).active);
    EXPECT_NEAR(Look(toasts).alpha, 1, 0.03f);
    Time::SetTimeScale(1);
    Frames(181);
    EXPECT_FALSE(Look(toasts).active);
}

// Asked for in a scene without the social canvas, the manager is made on the spot (and says so) and
// shows the toast on a canvas of its own, over every menu, for the usual four seconds.
TEST_F(Toast, WithoutTheSocialCanvasTheManagerShowsItOnItsOwn) {
    LogCapture log;
    bool called = false;
    ToastMgr* toasts = ToastMgr::Instance();
    toasts->Show("nowhere", [&] { called = true; });
    EXPECT_TRUE(log.Contains("ToastMgris nothing", LogLevel::Error));
    ASSERT_TRUE(toasts->canvasGroup && toasts->toastText);
    auto* canvas = toasts->gameObject()->GetComponent<Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_TRUE(canvas->isRootCanvas());
    GameObject* menu = GameObject::Create("Menu");
    menu->AddComponent<Canvas>()->sortingOrder = 100;
    const std::vector<Canvas*> order = Canvas::RootsInDrawOrder();
    EXPECT_EQ(order.back(), canvas) << "drawn over the menus";
    Frames(60);
    Shown look = Look(toasts);
    EXPECT_TRUE(look.active);
    EXPECT_EQ(look.text, "nowhere");
    EXPECT_NEAR(look.alpha, 1, 0.03f);
    EXPECT_FALSE(called);
    Frames(181);
    EXPECT_FALSE(Look(toasts).active);
    EXPECT_TRUE(called);
}

}  // namespace mirello

namespace mirello {
// The ads facade's reward-not-completed notice reaches the player as this toast.
TEST_F(Toast, TheAdsFacadesNoticeIsShownAsAToast) {
    BuildSocial();
    Frames(1);
    API::Toast("Video Reward Not Completed");
    Shown look = Look(ToastMgr::Instance());
    EXPECT_TRUE(look.active);
    EXPECT_EQ(look.text, "Video Reward Not Completed");
}
}  // namespace mirello
