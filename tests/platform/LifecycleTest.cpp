/*
 * Checks how objects and components are created, stepped, looked up and destroyed, how scenes
 * replace each other, and how focus and pause changes are delivered. Tests act on the engine, call
 * Frames to advance it, and compare a shared journal or look objects up. Checks placed before the
 * Frames call cover what happens at once; those after it cover what waits for the frame, such as
 * destruction and requested scene changes.
 */
#include <gtest/gtest.h>

#include "EngineHarness.hpp"
#include "platform/core/Singleton.hpp"
#include "platform/core/Template.hpp"
#include "platform/core/Time.hpp"

namespace mirello {
using testing::EngineTest;
using testing::Recorder;
using Journal = std::vector<std::string>;

namespace {
// Creates another recorded object the first time it updates.
class Spawner : public Component {
public:
    explicit Spawner(Journal* j) : journal(j) {}
    void Update() override {
        if (spawned) return;
        // Set before the child is made, so later updates do not make another one.
        spawned = true;
        journal->push_back("spawn");
        GameObject::Create("child")->AddComponent<Recorder>("C", journal);
        // The two entries bracket the creation: whatever the child records between them ran inside
        // AddComponent, not later in the frame.
        journal->push_back("spawned");
    }
    Journal* journal;
    bool spawned = false;
};

// Matches anywhere in an entry, so "Update" drops FixedUpdate and LateUpdate as well.
Journal Without(const Journal& j, const std::string& step) {
    Journal out;
    for (auto& s : j)
        if (s.find(step) == std::string::npos) out.push_back(s);
    return out;
}
}  // namespace

TEST_F(EngineTest, LifecycleOrderAcrossObjects) {
    Journal& j = journal;
    GameObject::Create("a")->AddComponent<Recorder>("A", &j);
    auto* b = GameObject::Create("b");
    b->AddComponent<Recorder>("B", &j);
    b->AddComponent<Spawner>(&j);
    // No frame has run yet: outside a scene build, Awake and OnEnable follow each AddComponent
    // directly, in pairs per component. The frame's steps instead go step by step across all
    // objects.
    EXPECT_EQ(j, (Journal{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    j.clear();

    Frames(1);  // 1/60 s: not yet a whole fixed step
    // C wakes in the middle of the Update pass, yet it gets no Start, Update or LateUpdate in this
    // frame.
    EXPECT_EQ(j, (Journal{"A.Start", "B.Start", "A.Update", "B.Update", "spawn", "C.Awake", "C.OnEnable", "spawned",
                          "A.LateUpdate", "B.LateUpdate"}));
    j.clear();

    Frames(1);  // the object made during the last frame starts first, then steps with the rest
    EXPECT_EQ(j, (Journal{"C.Start", "A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "A.Update", "B.Update",
                          "C.Update", "A.LateUpdate", "B.LateUpdate", "C.LateUpdate"}));
}

TEST_F(EngineTest, ObjectCreatedInactiveWakesOnFirstActivation) {
    Journal& j = journal;
    // The root is switched off before anything is added, so neither its recorder nor the one on
    // the child wakes while the copy is built.
    Template hidden("hidden", [&](GameObject& root) {
        root.SetActive(false);
        root.AddComponent<Recorder>("H", &j);
        root.CreateChild("turret")->AddComponent<Recorder>("T", &j);
    });
    GameObject* h = hidden.Instantiate({64, 32, 0});
    Frames(3);
    EXPECT_TRUE(j.empty());
    EXPECT_EQ(h->transform().position(), (Vec3{64, 32, 0}));
    // The child has no offset of its own, so it stands where its parent was placed.
    EXPECT_EQ(h->GetChild(0)->transform().position(), (Vec3{64, 32, 0}));

    h->SetActive(true);
    // Waking goes down the tree: the parent's component gets Awake and OnEnable before the child's
    // gets either.
    EXPECT_EQ(j, (Journal{"H.Awake", "H.OnEnable", "T.Awake", "T.OnEnable"}));
    j.clear();
    // Switched off and on before its first frame. OnDisable and OnEnable run again, Awake does
    // not, and Start still waits for the next frame.
    h->SetActive(false);
    h->SetActive(true);
    Frames(1);
    EXPECT_EQ(Without(Without(j, "Update"), "Fixed"),
              (Journal{"H.OnDisable", "T.OnDisable", "H.OnEnable", "T.OnEnable", "H.Start", "T.Start"}));
}

TEST_F(EngineTest, TemplateCopyRunsCreationAfterItsBuild) {
    struct Configured : Component {
        int speed = 0;
        // Starts at -1 so that an Awake that never ran can be told from one that saw the default
        // speed of 0.
        int seenInAwake = -1;
        void Awake() override { seenInAwake = speed; }
    };
    Template tank("tank", [](GameObject& root) {
        root.SetTag("Enemy");
        // The speed is assigned after AddComponent returns. Awake can see 4 only because the copy
        // wakes once the whole build function has run.
        root.AddComponent<Configured>()->speed = 4;
    });
    GameObject* copy = tank.Instantiate({10, 20, 0}, 90);
    EXPECT_EQ(copy->GetComponent<Configured>()->seenInAwake, 4);
    EXPECT_EQ(copy->transform().rotation(), 90);
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), copy);
}

TEST_F(EngineTest, DisabledComponentSkipsStepsAndStartsOnlyOnce) {
    Journal& j = journal;
    auto* r = GameObject::Create("a")->AddComponent<Recorder>("A", &j);
    // Disabled before the first frame, so Start is held back until the component is enabled again.
    r->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(j, (Journal{"A.Awake", "A.OnEnable", "A.OnDisable"}));
    j.clear();
    r->SetEnabled(true);
    Frames(1);
    r->SetEnabled(false);
    r->SetEnabled(true);
    Frames(1);
    // The second enabling brings another OnEnable but no second Start.
    EXPECT_EQ(Without(Without(Without(j, "Update"), "Fixed"), "Late"),
              (Journal{"A.OnEnable", "A.Start", "A.OnDisable", "A.OnEnable"}));
}

TEST_F(EngineTest, DestructionAtEndOfFrameLeavesReferencesNone) {
    Journal& j = journal;
    GameObject* parent = GameObject::Create("parent");
    parent->AddComponent<Recorder>("P", &j);
    GameObject* child = GameObject::Create("child", parent);
    // A Ref tests false once its object is destroyed, while the raw pointers kept beside it do not
    // change.
    Ref<GameObject> parentRef = parent, childRef = child;
    Ref<Recorder> recorderRef = parent->GetComponent<Recorder>();
    Frames(1);
    j.clear();

    Destroy(parent);
    EXPECT_TRUE(parentRef);  // still there for the rest of this frame
    EXPECT_EQ(GameObject::Find("child"), child);
    Frames(1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorderRef);
    EXPECT_EQ(recorderRef.get(), nullptr);
    EXPECT_EQ(GameObject::Find("child"), nullptr);
    // Disabling comes before OnDestroy. The child has no recorder, so only the parent's entries
    // appear.
    EXPECT_EQ(Without(Without(j, "Update"), "Fixed"), (Journal{"P.OnDisable", "P.OnDestroy"}));

    // A new object may take the freed slot; the old reference must not see it.
    GameObject* fresh = GameObject::Create("fresh");
    EXPECT_FALSE(parentRef);
    EXPECT_TRUE(Ref<GameObject>(fresh));
}

TEST_F(EngineTest, DelayedDestructionCountsScaledTime) {
    Ref<GameObject> o = GameObject::Create("blast");
    Destroy(o.get(), 1.0f);
    // 59 frames of 1/60 s are about 0.98 s, just short of the delay; the next one completes the
    // second.
    Frames(59);
    EXPECT_TRUE(o);
    Frames(1);
    EXPECT_FALSE(o);

    // Asking every frame keeps the first request: gone one second after it was first asked.
    Ref<GameObject> blast = GameObject::Create("blast");
    for (int i = 0; i < 59; ++i) {
        // If each call restarted the delay, the object would never go. The first request alone
        // sets the moment.
        Destroy(blast.get(), 1.0f);
        Frames(1);
    }
    EXPECT_TRUE(blast);
    Destroy(blast.get(), 1.0f);
    Frames(1);
    EXPECT_FALSE(blast);
    // Half a second is 30 frames, which is what the Frames call below advances.
    Destroy(GameObject::Create("soon"), 0.5f);
    Ref<GameObject> soon = GameObject::Find("soon");
    Destroy(soon.get(), 5.0f);  // a later request does not postpone it either
    Frames(30);
    EXPECT_FALSE(soon);

    Ref<GameObject> paused = GameObject::Create("paused");
    Destroy(paused.get(), 0.5f);
    // At time scale 0 the 120 frames add no scaled time, so the half second has not begun to run
    // down.
    Time::SetTimeScale(0);
    Frames(120);
    EXPECT_TRUE(paused);
    Time::SetTimeScale(1);
    // 31 frames are about 0.52 s of scaled time, just past the delay.
    Frames(31);
    EXPECT_FALSE(paused);
}

TEST_F(EngineTest, DestroyingAComponentKeepsItsObject) {
    Journal& j = journal;
    auto* o = GameObject::Create("o");
    auto* r = o->AddComponent<Recorder>("R", &j);
    Ref<Recorder> ref = r;
    // A destroyed component disappears from GetComponent immediately, whereas a destroyed object
    // can still be found by name until the frame ends. Its callbacks are complete only after the
    // frame.
    Destroy(r);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);  // gone for lookups at once
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(GameObject::Find("o"), o);
    // There is no Start, as the component was destroyed before its first frame.
    EXPECT_EQ(j, (Journal{"R.Awake", "R.OnEnable", "R.OnDisable", "R.OnDestroy"}));
}

TEST_F(EngineTest, ActiveInHierarchyFollowsParents) {
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", root);
    auto* leaf = GameObject::Create("leaf", mid);
    leaf->SetTag("Bullet");
    root->SetActive(false);
    // activeSelf is the object's own switch and ignores the parents; activeInHierarchy needs every
    // ancestor switched on too.
    EXPECT_TRUE(leaf->activeSelf());
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_EQ(GameObject::FindWithTag("Bullet"), nullptr);  // finding sees active objects only
    root->SetActive(true);
    mid->SetActive(false);
    EXPECT_TRUE(root->activeInHierarchy());
    EXPECT_FALSE(leaf->activeInHierarchy());
    mid->SetActive(true);
    EXPECT_EQ(GameObject::FindWithTag("Bullet"), leaf);
    EXPECT_EQ(root->GetChild(0), mid);
    // An index past the last child gives null.
    EXPECT_EQ(root->GetChild(1), nullptr);
}

TEST_F(EngineTest, ChildTransformsFollowParentMoveTurnAndScale) {
    auto* tank = GameObject::Create("tank");
    auto* barrel = GameObject::Create("barrel", tank);
    barrel->transform().SetLocalPosition({0, 10, 0});
    tank->transform().SetPosition({100, 100, 0});
    tank->transform().SetRotation(90);
    // The turn by 90 degrees takes the local offset (0, 10) to (-10, 0); added to the tank at
    // (100, 100) that gives (90, 100).
    Vec3 p = barrel->transform().position();
    EXPECT_NEAR(p.x, 90, 1e-4);
    EXPECT_NEAR(p.y, 100, 1e-4);
    // Setting a world position works the sum backwards: (100, 120) is (0, 20) from the tank, and
    // turning that back by 90 degrees gives the local (20, 0).
    barrel->transform().SetPosition({100, 120, 0});
    EXPECT_NEAR(barrel->transform().localPosition().x, 20, 1e-4);
    EXPECT_NEAR(barrel->transform().localPosition().y, 0, 1e-4);
    // The local offset stays (20, 0). Scaled by 2 it is (40, 0), turned by 90 degrees (0, 40), so
    // the barrel stands at y = 140.
    tank->transform().SetLocalScale({2, 2, 1});
    EXPECT_NEAR(barrel->transform().position().y, 140, 1e-4);
}

TEST_F(EngineTest, ScenesLoadAtEndOfFrameAndKeepPersistentObjects) {
    Journal& j = journal;
    // The order of registration gives the build index: Splash becomes 0, which LoadScene(0) relies
    // on below.
    engine.RegisterScene("Splash", [&] { GameObject::Create("logo")->AddComponent<Recorder>("L", &j); });
    engine.RegisterScene("Game", [&] { GameObject::Create("field"); });
    ASSERT_TRUE(engine.LoadSceneNow("Splash"));
    GameObject* ads = GameObject::Create("ads");
    GameObject::Create("adsChild", ads);
    // Only the parent is marked; its child survives the scene change with it.
    DontDestroyOnLoad(ads);
    Ref<GameObject> logo = GameObject::Find("logo");
    Frames(1);

    // This only asks for the change. The current scene and its objects stay until the end of the
    // frame.
    SceneManager::LoadScene("Game");
    EXPECT_EQ(engine.sceneName(), "Splash");
    EXPECT_TRUE(logo);
    j.clear();
    Frames(1);
    EXPECT_EQ(engine.sceneName(), "Game");
    EXPECT_FALSE(logo);
    EXPECT_EQ(j.back(), "L.OnDestroy");
    EXPECT_NE(GameObject::Find("field"), nullptr);
    EXPECT_EQ(GameObject::Find("ads"), ads);
    EXPECT_NE(GameObject::Find("adsChild"), nullptr);

    SceneManager::LoadScene(0);
    Frames(1);
    EXPECT_EQ(engine.sceneName(), "Splash");
    EXPECT_EQ(engine.sceneBuildIndex(), 0);
    EXPECT_EQ(GameObject::Find("field"), nullptr);
    // Two scenes are registered, so index 7 is refused, as is an unknown name.
    EXPECT_FALSE(engine.LoadScene(7));
    EXPECT_FALSE(engine.LoadScene("Nowhere"));
}

}  // namespace mirello

namespace mirello {

TEST_F(EngineTest, SceneObjectsAreCreatedTogetherOnceTheSceneStands) {
    struct Aim : Component {
        GameObject* target = nullptr;
        bool sawTarget = false;
        void Awake() override { sawTarget = target != nullptr; }
    };
    Aim* aim = nullptr;
    engine.RegisterScene("Field", [&] {
        GameObject* shooter = GameObject::Create("shooter");
        aim = shooter->AddComponent<Aim>();
        // While the build function runs, the component is not yet active, so its Awake cannot have
        // seen the half-built scene.
        journal.push_back(aim->IsActiveAndEnabled() ? "awake too early" : "built");
        aim->target = GameObject::Create("target");  // set after the component was added
        GameObject::Create("hidden")->SetActive(false);
    });
    ASSERT_TRUE(engine.LoadSceneNow("Field"));
    EXPECT_EQ(journal, (std::vector<std::string>{"built"}));
    // The target was assigned after AddComponent, so Awake must have run after the build function
    // returned.
    EXPECT_TRUE(aim->sawTarget);
    EXPECT_TRUE(aim->IsActiveAndEnabled());
    EXPECT_EQ(GameObject::Find("hidden"), nullptr);
    GameObject* later = GameObject::Create("later");  // outside a build, objects are created at once
    EXPECT_TRUE(later->live());
}

}  // namespace mirello

namespace mirello {
namespace {
struct Registry : SingletonComponent<Registry> {};
struct Beacon : Component {};
// Looks for what the scene builds after it, from its own creation.
struct Scout : Component {
    GameObject* byName = nullptr;
    GameObject* byTag = nullptr;
    GameObject* hidden = nullptr;
    size_t tagged = 0, ofType = 0;
    Beacon* byType = nullptr;
    Registry* registry = nullptr;
    // Runs once the whole scene is built, so it can find objects that were created after the
    // scout. The results are kept in fields for the test to check after loading.
    void Awake() override {
        byName = GameObject::Find("beacon child");
        byTag = GameObject::FindWithTag("Beacon");
        hidden = GameObject::Find("hidden beacon");
        tagged = GameObject::FindGameObjectsWithTag("Beacon").size();
        byType = FindObjectOfType<Beacon>();
        ofType = FindObjectsOfType<Beacon>().size();
        // If the lookup missed the registry built last, this call would make one of its own.
        registry = Registry::Instance();
    }
};
}  // namespace

TEST_F(EngineTest, LookupsFromCreationSeeTheWholeSceneBuild) {
    // The scout is built between the beacons, made directly or copied from a template.
    for (bool copied : {false, true}) {
        SCOPED_TRACE(copied ? "copied from a template" : "made directly");
        Scout* scout = nullptr;
        // The function captures this pass's local variables by reference, so the scene has to be
        // loaded within the same pass.
        engine.RegisterScene("Field", [&] {
            GameObject* early = GameObject::Create("early beacon");
            early->SetTag("Beacon");
            early->AddComponent<Beacon>();
            if (copied)
                scout = Template("scout", [](GameObject& root) { root.AddComponent<Scout>(); })
                            .Instantiate()
                            ->GetComponent<Scout>();
            else
                scout = GameObject::Create("scout")->AddComponent<Scout>();
            GameObject* beacon = GameObject::Create("beacon");
            beacon->SetTag("Beacon");
            beacon->AddComponent<Beacon>();
            GameObject* child = GameObject::Create("beacon child", beacon);
            child->SetTag("Beacon");
            child->AddComponent<Beacon>();
            GameObject* hidden = GameObject::Create("hidden beacon");
            hidden->SetTag("Beacon");
            hidden->AddComponent<Beacon>();
            hidden->SetActive(false);
            GameObject::Create("registry")->AddComponent<Registry>();
        });
        // Opened before loading, because the scout's lookups run inside LoadSceneNow.
        LogCapture log;
        ASSERT_TRUE(engine.LoadSceneNow("Field"));
        EXPECT_NE(scout->byName, nullptr);
        // A lookup by tag returns the first in creation order, and the early beacon was built
        // before the others.
        EXPECT_EQ(scout->byTag, GameObject::Find("early beacon"));
        EXPECT_EQ(scout->hidden, nullptr);  // inactive objects stay out of lookups
        // The early beacon, the beacon and its child count; the hidden one does not.
        EXPECT_EQ(scout->tagged, 3u);
        EXPECT_EQ(scout->byType, GameObject::Find("early beacon")->GetComponent<Beacon>());
        EXPECT_EQ(scout->ofType, 3u);
        // The one built with the scene, not a stand-in made because it was asked for too early.
        EXPECT_FALSE(log.Contains("is nothing"));
        ASSERT_NE(scout->registry, nullptr);
        EXPECT_EQ(scout->registry->gameObject()->name, "registry");
        EXPECT_EQ(FindObjectsOfType<Registry>().size(), 1u);
        EXPECT_EQ(Registry::Instance(), scout->registry);
    }
}

}  // namespace mirello

namespace mirello {

TEST_F(EngineTest, FocusAndPauseReachActiveComponentsAtTheNextFrame) {
    struct Listener : Component {
        // Has no default, so it must be set before a frame delivers the first change.
        std::vector<std::string>* j;
        void OnApplicationFocus(bool f) override { j->push_back(std::string("focus ") + (f ? "on" : "off")); }
        void OnApplicationPause(bool p) override { j->push_back(std::string("pause ") + (p ? "on" : "off")); }
    };
    auto* on = GameObject::Create("on")->AddComponent<Listener>();
    on->j = &journal;
    auto* off = GameObject::Create("off")->AddComponent<Listener>();
    off->j = &journal;
    // Both listeners write to the same journal, so a call to this inactive one would show as a
    // doubled entry.
    off->gameObject()->SetActive(false);
    engine.QueueFocus(false);
    engine.QueuePause(true);
    // Queueing calls nobody; delivery waits for the frame.
    EXPECT_TRUE(journal.empty());
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"focus off", "pause on"}));
}

TEST_F(EngineTest, OnlyAChangeOfFocusOrSightIsNoticed) {
    struct Listener : Component {
        std::vector<std::string>* j;
        void OnApplicationFocus(bool f) override { j->push_back(std::string("focus ") + (f ? "on" : "off")); }
        void OnApplicationPause(bool p) override { j->push_back(std::string("pause ") + (p ? "on" : "off")); }
    };
    GameObject::Create("listener")->AddComponent<Listener>()->j = &journal;
    Frames(1);
    // The app starts with focus and in sight: a window's first "focus gained" is no change.
    engine.QueueFocus(true);
    engine.QueuePause(false);
    Frames(1);
    EXPECT_TRUE(journal.empty());
    // From the starting focus, the first false is a change, the second is not, the first true is a
    // change again, and the last is not: four requests, two calls.
    for (bool focused : {false, false, true, true}) engine.QueueFocus(focused);
    // Pause starts off, so true, true, false also gives two calls. On and off within one frame are
    // both delivered, not merged into the final state.
    for (bool paused : {true, true, false}) engine.QueuePause(paused);
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"focus off", "focus on", "pause on", "pause off"}));
}

}  // namespace mirello

namespace mirello {
namespace {
struct Ticker : Component {
    // Shared by all Tickers, so the test can count updates without holding a pointer to a
    // component that goes away with its object.
    static inline int updates = 0;
    void Update() override { ++updates; }
};
// Dresses another object when it goes out of sight, as a menu cover does.
struct DressesOnDisable : Component {
    GameObject* other = nullptr;
    // Runs during the scene change, when the other object is already being destroyed.
    void OnDisable() override { other->AddComponent<Ticker>(); }
};
}  // namespace

// A scene change destroys the first object, then the second, whose OnDisable adds a component to the
// first: that component goes with its object and is never stepped.
TEST_F(EngineTest, AComponentAddedToAnObjectBeingDestroyedGoesWithIt) {
    engine.RegisterScene("Field", [] {
        GameObject* first = GameObject::Create("first");
        GameObject::Create("second")->AddComponent<DressesOnDisable>()->other = first;
    });
    engine.RegisterScene("Empty", [] {});
    ASSERT_TRUE(engine.LoadSceneNow("Field"));
    Frames(1);
    // The count is static and outlives a test, so it starts from 0 here.
    Ticker::updates = 0;
    ASSERT_TRUE(engine.LoadSceneNow("Empty"));
    // Enough frames for a component left in the step lists to be updated and counted.
    Frames(3);
    EXPECT_EQ(Ticker::updates, 0);
    EXPECT_EQ(GameObject::Find("first"), nullptr);
}
}  // namespace mirello
