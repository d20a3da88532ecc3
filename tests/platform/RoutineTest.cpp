/*
 * Checks when coroutine routines owned by a component start, resume and end, by running the engine
 * frame by frame. Routines write entries such as "b@1" into a journal, the number being the frame
 * count at that moment, and tests compare the entries with the frames they expect. StartRoutine
 * runs a routine up to its first wait inside the call; after that only Frames moves it on. The
 * expected numbers rest on a harness step of 1/60 second, so a wait of 0.5 seconds ends in frame
 * 30. Later tests cover routines awaiting one another, and stopping by name, handle, deactivation
 * or destruction.
 */
#include <gtest/gtest.h>

#include "EngineHarness.hpp"
#include "platform/core/Time.hpp"

namespace mirello {
using testing::EngineTest;
using Journal = std::vector<std::string>;

namespace {
struct Host : Component {
    Journal journal;
    uint64_t Now() const { return Time::frameCount(); }
    void Mark(const std::string& s) { journal.push_back(s + "@" + std::to_string(Now())); }

    // "begin" is written before the first wait, so it appears during StartRoutine; "scaled"
    // appears once s seconds of scaled time have gone by.
    Routine Seconds(float s) {
        Mark("begin");
        co_await WaitForSeconds{s};
        Mark("scaled");
    }
    Routine Realtime(float s) {
        co_await WaitForSecondsRealtime{s};
        Mark("real");
    }
    // Awaiting nullptr is expected to act like NextFrame: started in frame 0, the marks fall in
    // frames 0, 1 and 2.
    Routine OneFrame() {
        Mark("a");
        co_await NextFrame{};
        Mark("b");
        co_await nullptr;
        Mark("c");
    }
    Routine EndOfFrame() {
        co_await WaitForEndOfFrame{};
        Mark("eof");
    }
    // Takes a pointer so that the condition sees later changes to the caller's variable, which
    // must therefore outlive the wait.
    Routine Until(const bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        Mark("until");
    }
    Routine Child() {
        Mark("child-begin");
        co_await WaitForSeconds{0.1f};
        Mark("child-end");
    }
    // Child() is awaited directly, without StartRoutine. The await itself starts it, so
    // "child-begin" follows "parent-begin" in the same frame.
    Routine Parent() {
        Mark("parent-begin");
        co_await Child();
        Mark("parent-end");
    }
    // The label is taken by value so that it is kept in the coroutine's own frame. A reference to
    // the temporary string made at the call would dangle after the first wait. The loop has no
    // end, so the routine runs until it is stopped or its owner goes.
    Routine Named(std::string label) {
        for (;;) {
            co_await NextFrame{};
            Mark(label);
        }
    }
    // The routine is still executing when its owner is switched off, so its frame cannot be freed
    // at that moment; it has to last until the next co_await suspends it.
    Routine SwitchesItselfOff() {
        Mark("before");
        gameObject()->SetActive(false);
        Mark("after-off");  // runs on to its next wait, then never resumes
        co_await NextFrame{};
        Mark("never");
    }
    Routine DestroysItself() {
        Destroy(gameObject());
        co_await WaitForSeconds{1};
        Mark("never");
    }
    // Adds an entry in each frame the host is active, so the whole journal can be compared only
    // before the first frame; afterwards tests pick out entries.
    void LateUpdate() override { journal.push_back("late@" + std::to_string(Now())); }
};

class RoutineTest : public EngineTest {
protected:
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    // Matches the whole entry, frame number included: "scaled@6" does not match "scaled@66".
    bool Has(const std::string& entry) const {
        return std::find(host->journal.begin(), host->journal.end(), entry) != host->journal.end();
    }
    // Keeps the entries that start with the prefix, in journal order. A short prefix takes in more
    // than one name: "n" would also pick up "never".
    Journal Only(const std::string& prefix) const {
        Journal out;
        for (auto& e : host->journal)
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
};
}  // namespace

TEST_F(RoutineTest, StartingRunsFirstStepsInsideTheCaller) {
    host->StartRoutine(host->Seconds(1));
    EXPECT_EQ(host->journal, (Journal{"begin@0"}));
}

TEST_F(RoutineTest, EachWaitResumesWhenItShould) {
    bool flag = false;
    // At 60 frames a second the waits of 0.5 and 0.25 seconds come to 30 and 15 frames. The flag
    // is set between frames 10 and 11, so frame 11 is the first that can see it.
    host->StartRoutine(host->Seconds(0.5f));
    host->StartRoutine(host->Realtime(0.25f));
    host->StartRoutine(host->OneFrame());
    host->StartRoutine(host->Until(&flag));
    Frames(10);
    flag = true;
    Frames(30);
    EXPECT_TRUE(Has("a@0"));
    EXPECT_TRUE(Has("b@1"));
    EXPECT_TRUE(Has("c@2"));
    EXPECT_TRUE(Has("real@15"));
    EXPECT_TRUE(Has("until@11"));  // checked in the frames after it was reached
    EXPECT_TRUE(Has("scaled@30"));
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateSteps) {
    Frames(1);
    struct Starter : Component {
        Host* host;
        // Starts the routine from an ordinary Update in frame 2, ahead of that frame's late steps,
        // so its "eof" entry has to come after "late@2" and still carry the number 2.
        void Update() override {
            if (Time::frameCount() == 2) host->StartRoutine(host->EndOfFrame());
        }
    };
    GameObject::Create("starter")->AddComponent<Starter>()->host = host;
    Frames(2);
    Journal j = host->journal;
    auto late = std::find(j.begin(), j.end(), "late@2");
    auto eof = std::find(j.begin(), j.end(), "eof@2");
    ASSERT_NE(eof, j.end());
    // Both iterators point into the same copy, so comparing them compares positions. A missing
    // "late@2" leaves its iterator at the end and fails here too.
    EXPECT_LT(late, eof);
}

TEST_F(RoutineTest, TimeScaleZeroHoldsScaledWaitsButNotRealOnes) {
    Time::SetTimeScale(0);
    host->StartRoutine(host->Seconds(0.1f));
    host->StartRoutine(host->Realtime(0.1f));
    Frames(60);
    EXPECT_FALSE(Has("scaled@6"));
    EXPECT_TRUE(Has("real@6"));
    EXPECT_TRUE(Only("scaled").empty());
    Time::SetTimeScale(1);
    // None of the 60 frames at scale 0 counted towards the scaled wait. Its 0.1 seconds still need
    // 6 frames, which makes 66.
    Frames(6);
    EXPECT_EQ(Only("scaled"), (Journal{"scaled@66"}));
}

TEST_F(RoutineTest, AwaitingAnotherRoutineWaitsForItsEnd) {
    host->StartRoutine(host->Parent());
    EXPECT_EQ(host->journal, (Journal{"parent-begin@0", "child-begin@0"}));
    Frames(12);
    EXPECT_TRUE(Has("child-end@6"));
    // Either frame is accepted here; the stricter rule, the same frame with nothing in between, is
    // checked with the Family component below.
    EXPECT_TRUE(Has("parent-end@6") || Has("parent-end@7"));

    // Ten seconds are 600 frames, so within this test the routine can end only by being stopped.
    RoutineHandle slow = host->StartRoutine(host->Seconds(10));
    struct Waiter : Component {
        Journal* journal;
        Routine Wait(RoutineHandle h) {
            co_await h;
            journal->push_back("waited");
        }
    };
    auto* waiter = GameObject::Create("waiter")->AddComponent<Waiter>();
    waiter->journal = &host->journal;
    waiter->StartRoutine(waiter->Wait(slow));
    Frames(2);
    slow.Stop();  // a stopped routine counts as ended
    Frames(2);
    EXPECT_TRUE(Has("waited"));
}

namespace {
enum class Wait { Frame, Seconds, EndOfFrame };

// A child that goes through the given waits, its parent, and a grandparent awaiting the parent.
struct Family : Component {
    Journal journal;
    void Mark(const std::string& s) { journal.push_back(s + "@" + std::to_string(Time::frameCount())); }
    // The list is passed by value and moved down from the grandparent, so the frame of the child
    // owns it while the loop is suspended between waits.
    Routine Child(std::vector<Wait> waits) {
        for (Wait w : waits) {
            switch (w) {
                case Wait::Frame: co_await NextFrame{}; break;
                case Wait::Seconds: co_await WaitForSeconds{0.05f}; break;
                case Wait::EndOfFrame: co_await WaitForEndOfFrame{}; break;
            }
        }
        Mark("child");
    }
    Routine Parent(std::vector<Wait> waits) {
        co_await Child(std::move(waits));
        Mark("parent");
    }
    Routine Grandparent(std::vector<Wait> waits) {
        co_await Parent(std::move(waits));
        Mark("grandparent");
    }
    // Waits reached between the parent's and the child's later ones.
    Routine Ticker() {
        for (;;) {
            co_await NextFrame{};
            Mark("tick");
        }
    }
    void LateUpdate() override { Mark("late"); }
};
}  // namespace

TEST_F(EngineTest, AnAwaitedRoutineResumesItsAwaiterInTheFrameItEnds) {
    const std::vector<std::vector<Wait>> cases = {
        {Wait::Frame},
        {Wait::Frame, Wait::Frame},
        {Wait::Seconds, Wait::Frame, Wait::Seconds},
        {Wait::Frame, Wait::Frame, Wait::Frame, Wait::Frame},
        {Wait::EndOfFrame},
        {Wait::Frame, Wait::EndOfFrame},
        {Wait::EndOfFrame, Wait::Frame, Wait::EndOfFrame},
    };
    for (size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE("case " + std::to_string(n));
        auto* family = GameObject::Create("family")->AddComponent<Family>();
        family->StartRoutine(family->Ticker());
        family->StartRoutine(family->Grandparent(cases[n]));
        // The longest case waits about 3 + 1 + 3 frames, 0.05 seconds being 3 frames, so 12 are
        // enough for all of them.
        Frames(12);
        Journal& j = family->journal;
        auto child = std::find_if(j.begin(), j.end(), [](auto& e) { return e.rfind("child@", 0) == 0; });
        ASSERT_NE(child, j.end());
        // Makes sure the two entries after the child's exist before they are indexed.
        ASSERT_GE(j.end() - child, 3);
        // Keeps the "@" and the frame number: "child@1" gives "@1", and the next two entries must
        // be "parent@1" and "grandparent@1".
        std::string at = child->substr(child->find('@'));
        // Each awaiter goes on right after the routine it awaited, nothing in between.
        EXPECT_EQ(child[1], "parent" + at);
        EXPECT_EQ(child[2], "grandparent" + at);
        // Ends the endless ticker and lets the removal take effect before the next case makes its
        // own family.
        Destroy(family->gameObject());
        Frames(1);
    }
}

TEST_F(EngineTest, AStoppedRoutineResumesItsAwaiterInTheFrameOfTheStop) {
    // Stops its target in one chosen frame, from Update or from LateUpdate depending on the flag,
    // as the awaiter must go on in that same frame either way.
    struct Stopper : Component {
        RoutineHandle target;
        uint64_t frame = 0;
        bool late = false;
        void Update() override {
            if (!late && Time::frameCount() == frame) target.Stop();
        }
        void LateUpdate() override {
            if (late && Time::frameCount() == frame) target.Stop();
        }
    };
    struct Waiter : Component {
        std::vector<uint64_t> resumed;
        Routine Forever() {
            for (;;) co_await NextFrame{};
        }
        Routine Await(RoutineHandle h) {
            co_await h;
            resumed.push_back(Time::frameCount());
        }
    };
    for (bool late : {false, true}) {
        SCOPED_TRACE(late ? "stopped in a late step" : "stopped in a frame step");
        auto* waiter = GameObject::Create("waiter")->AddComponent<Waiter>();
        RoutineHandle forever = waiter->StartRoutine(waiter->Forever());
        waiter->StartRoutine(waiter->Await(forever));
        auto* stopper = GameObject::Create("stopper")->AddComponent<Stopper>();
        stopper->target = forever;
        stopper->late = late;
        // Three frames ahead leaves the awaiter time to settle into its wait, and Frames(5) runs
        // two frames beyond the stop. The stop falls in frame 3 in the first round and frame 9 in
        // the second. Comparing the whole list also shows that the awaiter resumed just once.
        stopper->frame = Time::frameCount() + 3;
        Frames(5);
        EXPECT_EQ(waiter->resumed, (std::vector<uint64_t>{stopper->frame}));
        Destroy(waiter->gameObject());
        Destroy(stopper->gameObject());
        Frames(1);
    }
}

TEST_F(RoutineTest, ResumesInTheOrderWaitsWereReached) {
    host->StartRoutine("x", host->Named("x"));
    host->StartRoutine("y", host->Named("y"));
    host->StartRoutine("z", host->Named("z"));
    Frames(2);
    EXPECT_EQ(Only("x@").size() + Only("y@").size() + Only("z@").size(), 6u);
    Journal order;
    // Filters by first letter in one pass, since separate lists per name would lose how the three
    // routines interleave.
    for (auto& e : host->journal)
        if (e[0] == 'x' || e[0] == 'y' || e[0] == 'z') order.push_back(e);
    EXPECT_EQ(order, (Journal{"x@1", "y@1", "z@1", "x@2", "y@2", "z@2"}));
}

TEST_F(RoutineTest, StopByNameAndByHandle) {
    host->StartRoutine("blink", host->Named("b1"));
    // A name may be shared by several routines; StopRoutine("blink") must end both and leave
    // "move" running.
    host->StartRoutine("blink", host->Named("b2"));
    RoutineHandle other = host->StartRoutine("move", host->Named("m"));
    Frames(1);
    host->StopRoutine("blink");
    EXPECT_FALSE(host->IsRoutineRunning("blink"));
    EXPECT_TRUE(host->IsRoutineRunning("move"));
    Frames(1);
    EXPECT_EQ(Only("b1"), (Journal{"b1@1"}));
    EXPECT_EQ(Only("b2"), (Journal{"b2@1"}));
    EXPECT_EQ(Only("m"), (Journal{"m@1", "m@2"}));
    host->StopRoutine(other);
    EXPECT_FALSE(other.IsRunning());
    Frames(2);
    EXPECT_EQ(Only("m").size(), 2u);
}

TEST_F(RoutineTest, DeactivationEndsRoutinesEvenFromInsideOne) {
    RoutineHandle selfOff = host->StartRoutine(host->SwitchesItselfOff());
    EXPECT_EQ(host->journal, (Journal{"before@0", "after-off@0"}));
    EXPECT_FALSE(selfOff.IsRunning());
    // Switching the owner back on must not revive routines that ended when it was switched off.
    host->gameObject()->SetActive(true);
    Frames(3);
    EXPECT_TRUE(Only("never").empty());

    RoutineHandle outside = host->StartRoutine(host->Named("n"));
    Frames(1);
    host->gameObject()->SetActive(false);
    EXPECT_FALSE(outside.IsRunning());
    host->gameObject()->SetActive(true);
    Frames(3);
    // Three frames had passed when this routine started, so its one mark falls in frame 4, before
    // the owner was switched off.
    EXPECT_EQ(Only("n"), (Journal{"n@4"}));
    EXPECT_TRUE(host->StartRoutine(host->Named("q")).IsRunning());

    host->gameObject()->SetActive(false);
    EXPECT_FALSE(host->StartRoutine(host->Named("inactive")));  // an inactive owner starts nothing
}

TEST_F(RoutineTest, DestroyingTheOwnerEndsItsRoutines) {
    // The raw host pointer dangles once the object is destroyed; the Ref turns false instead and
    // can still be tested. The routine counts as running right after Destroy, because the removal
    // happens only during the next frame.
    Ref<Host> ref = host;
    RoutineHandle h = host->StartRoutine(host->DestroysItself());
    EXPECT_TRUE(h.IsRunning());
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(h.IsRunning());
    Frames(2);  // nothing may resume a freed frame
}

}  // namespace mirello
