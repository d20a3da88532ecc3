/*
 * Checks the begin, stay and end calls that box colliders hear from each other, and that the calls
 * stay paired when handlers or tests switch, move or destroy objects in mid-contact. Bodies built
 * by the fixture carry a log component that appends one line per call to a shared journal. A test
 * changes the scene, runs one fixed step, and takes the journal, which also empties it, so the
 * next comparison covers just what happened since. Set-up contacts are dropped the same way, by a
 * step and a take before the change under test. Where the order between pairs is not fixed, the
 * lines are first folded into one phase sequence per listener and partner.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "EngineHarness.hpp"
#include "platform/physics/Physics.hpp"

namespace mirello {
using testing::EngineTest;

namespace {
// Records the contacts its object hears as "<phase> <other name>".
struct ContactLog : Component {
    // Not owned. Logs made by one test share the fixture's journal, so its lines stand in the
    // order in which the handlers ran, across objects.
    std::vector<std::string>* journal;
    std::string label;
    ContactLog(std::vector<std::string>* j, std::string l) : journal(j), label(std::move(l)) {}
    // The line has three words parted by single spaces. ByPair and the random test cut it at the
    // first two spaces, so a label must not contain one.
    void OnTriggerEnter(BoxCollider& o) override { journal->push_back(label + " begin " + o.gameObject()->name); }
    void OnTriggerStay(BoxCollider& o) override { journal->push_back(label + " stay " + o.gameObject()->name); }
    void OnTriggerExit(BoxCollider& o) override { journal->push_back(label + " end " + o.gameObject()->name); }
};

// Adds to the engine fixture a body builder, a step of known length and two ways to read the
// journal.
class TriggerTest : public EngineTest {
protected:
    // The position is the centre of the box and the size its full width and height: 16 wide at x
    // 16 spans 8..24. Object name and log label are the same string, so the two sides of a contact
    // give mirrored lines.
    GameObject* Body(const std::string& name, Vec3 at, Vec2 size, bool moving) {
        auto* o = GameObject::Create(name);
        o->transform().SetPosition(at);
        auto* c = o->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetMoving(moving);
        // The log goes on before a test can add a component that switches things off, so it is the
        // earlier of the two on the object.
        o->AddComponent<ContactLog>(&journal, name);
        return o;
    }
    // Runs exactly one fixed step (frames of 0.02 s).
    void Step() { Frames(1, 0.02); }
    // The exchange leaves an empty vector in the same member, so the pointers held by the logs
    // stay good.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
    // What each object heard of each other one, in order: "<label> <other>" -> "begin end ...".
    static std::map<std::string, std::string> ByPair(const std::vector<std::string>& heard) {
        // Keyed by listener and partner, so comparing two such maps ignores how the lines of
        // different pairs were interleaved but still checks the order within a pair.
        std::map<std::string, std::string> out;
        for (auto& line : heard) {
            // For "tank begin bonus" the spaces are at 4 and 10. The key becomes "tank bonus", as
            // the second part keeps its leading space, and the phase is the five letters from 5
            // on.
            auto first = line.find(' '), second = line.find(' ', first + 1);
            std::string& seq = out[line.substr(0, first) + line.substr(second)];
            // A first phase is stored bare and later ones are added after a space, so a begin
            // followed by an end reads "begin end".
            seq += (seq.empty() ? "" : " ") + line.substr(first + 1, second - first - 1);
        }
        return out;
    }
};
}  // namespace

TEST_F(TriggerTest, BeginsContinuesAndEndsOnBothObjects) {
    // The bullet spans x -4..4 and the wall 8..24.
    GameObject* bullet = Body("bullet", {0, 0, 0}, {8, 8}, true);
    Body("wall", {16, 0, 0}, {16, 16}, false);
    Step();
    EXPECT_TRUE(Take().empty());  // 4 + 8 = 12 < 16: apart

    // The bullet now spans 2..10 and reaches 2 into the wall.
    bullet->transform().SetPosition({6, 0, 0});
    Step();
    // Compared line by line, so the order of the two sides counts too: the body created first
    // hears first here.
    EXPECT_EQ(Take(), (std::vector<std::string>{"bullet begin wall", "wall begin bullet"}));
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"bullet stay wall", "wall stay bullet"}));
    // At -24..-16 the bullet is clear of the wall. The step after the move reports the end, and
    // the one after that must stay silent.
    bullet->transform().SetPosition({-20, 0, 0});
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"bullet end wall", "wall end bullet"}));
    Step();
    EXPECT_TRUE(Take().empty());
}

// Brick spans -8..8 and steel 0..16, so they share 0..8, yet with neither moving no contact comes
// of it. The tank does move, but an overlap of zero width does not count.
TEST_F(TriggerTest, StaticPairsNeverMeetAndEdgesDoNotTouch) {
    Body("brick", {0, 0, 0}, {16, 16}, false);
    Body("steel", {8, 0, 0}, {16, 16}, false);  // overlapping, but both static
    Body("tank", {32, 0, 0}, {32, 32}, true);   // spans x 16..48: only touches the steel's edge at 16
    Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerTest, DisablingAColliderMidContactEndsItAtOnce) {
    GameObject* tank = Body("tank", {0, 0, 0}, {32, 32}, true);
    GameObject* bonus = Body("bonus", {0, 0, 0}, {16, 16}, false);
    Step();
    // Drops the begin lines, so that what is read next comes from the switching alone.
    Take();
    bonus->GetComponent<BoxCollider>()->SetEnabled(false);
    // Read without a step in between: the ends are delivered inside SetEnabled itself, to both
    // sides.
    EXPECT_EQ(Take(), (std::vector<std::string>{"tank end bonus", "bonus end tank"}));
    Step();
    EXPECT_TRUE(Take().empty());  // no stay, no second end
    // The old contact is over for good, so the pair starts again with a begin and not with a stay.
    bonus->GetComponent<BoxCollider>()->SetEnabled(true);
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"tank begin bonus", "bonus begin tank"}));

    tank->SetActive(false);  // deactivating the object ends its contacts too
    EXPECT_EQ(Take(), (std::vector<std::string>{"tank end bonus", "bonus end tank"}));
    Step();
    EXPECT_TRUE(Take().empty());
}

namespace {
// Switches a collider off when its object hears a contact begin: its own, or the other one's.
struct SwitchOff : Component {
    // Own is the object that carries this component, Others the one it has just met.
    enum class Whose { Own, Others } whose = Whose::Own;
    bool object = true;  // deactivate the whole object, else only the collider
    // Runs while the step is still handing out its begins, so the switch lands between one call
    // and the next.
    void OnTriggerEnter(BoxCollider& other) override {
        GameObject* target = whose == Whose::Own ? gameObject() : other.gameObject();
        if (object)
            target->SetActive(false);
        else
            target->GetComponent<BoxCollider>()->SetEnabled(false);
    }
};
}  // namespace

// Switching a collider off inside a begin must not swallow calls: the partner still hears its
// begin, other contacts new in the same step still begin, and each of them then gets its end on
// both sides.
TEST_F(TriggerTest, EveryContactOfAStepIsHeardBeforeItEnds) {
    using Journal = std::vector<std::string>;
    struct Case {
        const char* what;
        // Run from the loop when the case is due, so the bodies of different cases are not in the
        // scene together.
        std::function<void()> build;
        Journal heard;
    };
    // Arms a body that Body has already built, setting which object goes off and whether it goes
    // off whole or just loses its collider.
    auto switchOff = [](GameObject* o, SwitchOff::Whose whose, bool object) {
        auto* s = o->AddComponent<SwitchOff>();
        s->whose = whose;
        s->object = object;
    };
    const Case cases[] = {
        {"a piece knocked out by the first of two bullets that reach it",
         [&] {
             // The piece spans -8..8 and the bullets -8..0 and 0..8. The bullets share just an
             // edge at 0, so they do not meet and each pair in the list includes the piece.
             switchOff(Body("piece", {0, 0, 0}, {16, 16}, false), SwitchOff::Whose::Own, true);
             Body("bullet1", {-4, 0, 0}, {8, 8}, true);
             Body("bullet2", {4, 0, 0}, {8, 8}, true);
         },
         {"piece begin bullet1", "bullet1 begin piece", "piece end bullet1", "bullet1 end piece", "piece begin bullet2",
          "bullet2 begin piece", "piece end bullet2", "bullet2 end piece"}},
        {"a bullet that switches itself off on the first of two pieces",
         [&] {
             // The bullet spans -4..4, over piece A at -4..4 and piece B at -2..6. The pieces
             // overlap too but are both static, so they add no lines.
             switchOff(Body("bullet", {0, 0, 0}, {8, 8}, true), SwitchOff::Whose::Own, true);
             Body("pieceA", {0, 0, 0}, {8, 8}, false);
             Body("pieceB", {2, 0, 0}, {8, 8}, false);
         },
         {"bullet begin pieceA", "pieceA begin bullet", "bullet end pieceA", "pieceA end bullet", "bullet begin pieceB",
          "pieceB begin bullet", "bullet end pieceB", "pieceB end bullet"}},
        {"a bullet stopped by a bullet as it reaches a piece",
         [&] {
             // Bullet A at -4..4 overlaps bullet B at 0..8 and the piece at -8..0. Bullet B and
             // the piece touch at 0 without meeting.
             switchOff(Body("bulletA", {0, 0, 0}, {8, 8}, true), SwitchOff::Whose::Own, true);
             Body("bulletB", {4, 0, 0}, {8, 8}, true);
             Body("piece", {-4, 0, 0}, {8, 8}, false);
         },
         // The bullets meet first and end at once; bullet A's other new contact is heard, then ends.
         {"bulletA begin bulletB", "bulletB begin bulletA", "bulletA end bulletB", "bulletB end bulletA",
          "bulletA begin piece", "piece begin bulletA", "bulletA end piece", "piece end bulletA"}},
        {"a bonus that switches its collider off as it is met",
         [&] {
             // The body that goes off is the one created second here, where the cases above switch
             // off the one created first.
             Body("tank", {0, 0, 0}, {32, 32}, true);
             switchOff(Body("bonus", {0, 0, 0}, {16, 16}, false), SwitchOff::Whose::Own, false);
         },
         {"tank begin bonus", "bonus begin tank", "tank end bonus", "bonus end tank"}},
        {"a tank that switches off the second side of its contact",
         [&] {
             // The tank's handler turns off its partner's collider, and the bonus is still
             // expected to hear a begin and then an end.
             switchOff(Body("tank", {0, 0, 0}, {32, 32}, true), SwitchOff::Whose::Others, false);
             Body("bonus", {0, 0, 0}, {16, 16}, false);
         },
         {"tank begin bonus", "bonus begin tank", "tank end bonus", "bonus end tank"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.build();
        Step();
        // Colliders' ids (and so the order of pairs) depend on the cases before; each pair's own
        // order does not.
        EXPECT_EQ(ByPair(Take()), ByPair(c.heard));
        // A second step shows that an ended contact brings neither a stay nor another end.
        Step();
        EXPECT_TRUE(Take().empty());
        // The cases all build round the origin, so leftovers would overlap the next case's bodies.
        // The step and take after the loop drop the lines the removal causes.
        for (auto& o : engine.objects()) Destroy(o.get());
        Step();
        Take();
    }
}

TEST_F(TriggerTest, ContactsEndingOrLastingInTheStepAColliderGoesOffEndOnce) {
    // The leaver was on the piece and moves off in the same step that a bullet knocks the piece
    // out; the stayer stays on it.
    GameObject* piece = Body("piece", {0, 0, 0}, {16, 16}, false);
    // Starts at x 36..44, clear of the piece, so that its begin falls into the step under test.
    GameObject* bullet = Body("bullet", {40, 0, 0}, {8, 8}, true);
    GameObject* leaver = Body("leaver", {-6, 0, 0}, {8, 8}, true);
    Body("stayer", {6, 4, 0}, {4, 4}, true);
    Step();
    Take();
    // Filters by name, so the piece goes off for the bullet and for no other body it meets.
    struct KnockedOut : Component {
        void OnTriggerEnter(BoxCollider& other) override {
            if (other.gameObject()->name == "bullet") gameObject()->SetActive(false);
        }
    };
    // Added after the first step, when the begins of the leaver and the stayer have already been
    // heard.
    piece->AddComponent<KnockedOut>();
    // The bullet now covers x -4..4 and y -8..0, inside the piece but clear of the stayer at x
    // 4..8 and y 2..6, so it makes one new contact.
    bullet->transform().SetPosition({0, -4, 0});
    leaver->transform().SetPosition({-40, 0, 0});
    Step();
    // The new contact begins and ends first, then the two older ones end. The stayer gets no stay
    // in this step, and the leaver one end although it both moved off and lost its partner.
    EXPECT_EQ(Take(), (std::vector<std::string>{"piece begin bullet", "bullet begin piece", "piece end bullet",
                                                "bullet end piece", "piece end stayer", "stayer end piece",
                                                "piece end leaver", "leaver end piece"}));
    Step();
    EXPECT_TRUE(Take().empty());
}

namespace {
// Answers contacts with random havoc: colliders and objects, its own or the other's, switched off
// or on, and boxes moved, all from inside the handlers.
struct Havoc : Component {
    // Shared with the test body, so one seed fixes the test's own picks as well as those made
    // inside handlers. Null makes the handlers do nothing.
    std::mt19937* rng = nullptr;
    // Points to the test's list, which is filled before the first step and so is not empty when a
    // handler draws from it.
    std::vector<GameObject*>* all = nullptr;
    void OnTriggerEnter(BoxCollider& other) override { Act(other); }
    void OnTriggerStay(BoxCollider& other) override { Act(other); }
    void OnTriggerExit(BoxCollider& other) override { Act(other); }
    // May run inside a step or inside a SetActive or SetEnabled call, since ends are delivered at
    // once, and its own switching can set off further handlers.
    void Act(BoxCollider& other) {
        if (!rng) return;  // calmed down for the clean-up
        // Rolls 0 to 6 act and 7 to 11 do nothing, so five calls in twelve leave the scene as it
        // is.
        int roll = std::uniform_int_distribution<int>(0, 11)(*rng);
        // Drawn before the switch whatever the roll, and it may turn out to be the object itself
        // or its partner.
        GameObject* some = (*all)[std::uniform_int_distribution<size_t>(0, all->size() - 1)(*rng)];
        switch (roll) {
            case 0: gameObject()->GetComponent<BoxCollider>()->SetEnabled(false); break;
            case 1: other.SetEnabled(false); break;
            case 2: gameObject()->SetActive(false); break;
            case 3: other.gameObject()->SetActive(false); break;
            case 4: some->GetComponent<BoxCollider>()->SetEnabled(true); break;
            case 5: some->SetActive(true); break;
            case 6: some->transform().Translate({4, 0, 0}); break;
            default: break;
        }
    }
};
}  // namespace

// Checks rules instead of fixed journals: a begin comes only on a closed contact, a stay or end
// only on an open one, both sides agree, and no contact stays open on an inactive collider.
TEST_F(TriggerTest, NoEndWithoutItsBeginWhateverTheHandlersSwitch) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        // Both bounds are included, so pick(0, 3) can give four values.
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        std::vector<GameObject*> all;
        for (int i = 0; i < 24; ++i) {
            // The first 9 bodies move and the other 15 are static.
            bool moving = i < 9;
            // Moving sizes run from 8 to 32 in steps of 4. Positions are multiples of 4 from 0 to
            // 96, which makes shared edges as well as overlaps common.
            float size = moving ? float(pick(2, 8) * 4) : 16.0f;
            GameObject* o = Body("o" + std::to_string(i), {float(pick(0, 24) * 4), float(pick(0, 24) * 4), 0},
                                 {size, size}, moving);
            auto* havoc = o->AddComponent<Havoc>();
            havoc->rng = &rng;
            havoc->all = &all;
            all.push_back(o);
        }
        std::map<std::string, bool> open;  // "<label> <other>": its contact has begun and not ended
        int step = 0;
        // Replays the new lines into the open map, then checks the contacts left open against each
        // other and against the state of their colliders.
        auto check = [&] {
            for (auto& line : Take()) {
                auto first = line.find(' '), second = line.find(' ', first + 1);
                std::string key = line.substr(0, first) + line.substr(second);
                std::string phase = line.substr(first + 1, second - first - 1);
                // A pair not seen before is inserted as false, that is as closed.
                bool& on = open[key];
                if (phase == "begin") {
                    EXPECT_FALSE(on) << "step " << step << ": " << line << " twice";
                } else {
                    EXPECT_TRUE(on) << "step " << step << ": " << line << " without its begin";
                }
                // A begin and a stay both leave the contact open, so one bad line is reported once
                // and the replay goes on from what was heard.
                on = phase != "end";
            }
            for (auto& [key, on] : open) {
                if (!on) continue;
                auto cut = key.find(' ');
                std::string self = key.substr(0, cut), other = key.substr(cut + 1);
                // Looking up a missing mirror inserts it as false and so fails the check.
                // Inserting into a std::map leaves the running loop's iterators valid.
                EXPECT_TRUE(open[other + " " + self]) << "step " << step << ": only one side of " << key;
                for (auto& name : {self, other}) {
                    // Names are "o" and the index in the list, so "o17" leads back to all[17].
                    auto* box = all[std::stoul(name.substr(1))]->GetComponent<BoxCollider>();
                    EXPECT_TRUE(box->IsActiveAndEnabled())
                        << "step " << step << ": " << key << " outlives its collider";
                }
            }
        };
        // Stops at the first failing step. The failure belongs to the whole test, so later seeds
        // then run no steps either.
        for (; step < 300 && !HasFailure(); ++step) {
            // Four changes from outside before each step. They move boxes or switch things on,
            // never off, which is left to the handlers and keeps the scene from running dry.
            for (int k = 0; k < 4; ++k) {
                GameObject* o = all[size_t(pick(0, int(all.size()) - 1))];
                switch (pick(0, 3)) {
                    case 0: o->SetActive(true); break;
                    case 1: o->GetComponent<BoxCollider>()->SetEnabled(true); break;
                    default: o->transform().SetPosition({float(pick(0, 24) * 4), float(pick(0, 24) * 4), 0}); break;
                }
            }
            // Checked on both sides of the step, so lines caused by the outside changes are judged
            // apart from those of the step.
            check();
            Step();
            check();
        }
        for (GameObject* o : all) {
            // Must come before the destroying: ends heard during the clean-up would otherwise act
            // on bodies that are going away, and the generator and the list both die with this
            // pass of the loop.
            o->GetComponent<Havoc>()->rng = nullptr;
            Destroy(o);
        }
        Step();
        Take();
    }
}

TEST_F(TriggerTest, DestroyedObjectsEndTheirContacts) {
    Body("tank", {0, 0, 0}, {32, 32}, true);
    GameObject* bullet = Body("bullet", {0, 0, 0}, {8, 8}, true);  // moving pairs meet
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"tank begin bullet", "bullet begin tank"}));
    Destroy(bullet);
    Step();
    auto j = Take();
    // Asks for the survivor's side alone and leaves open what the destroyed bullet still hears.
    EXPECT_NE(std::find(j.begin(), j.end(), "tank end bullet"), j.end());
    // The tank must not go on hearing stays from an object that is gone.
    Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerTest, ChildCollidersFollowTheirParent) {
    // The tank's own box is a mere 4 x 4, while the boat's is 32 x 32 round the same centre.
    GameObject* tank = Body("tank", {100, 100, 0}, {4, 4}, true);
    auto* boat = GameObject::Create("boat", tank);
    auto* c = boat->AddComponent<BoxCollider>();
    c->SetSize({32, 32});
    c->SetMoving(true);  // part of the moving tank
    boat->AddComponent<ContactLog>(&journal, "boat");
    Body("water", {200, 100, 0}, {32, 32}, false);
    Step();
    Take();
    // Just the parent is moved. The boat then spans x 174..206 and reaches the water at 184..216.
    tank->transform().SetPosition({190, 100, 0});
    Step();
    auto j = Take();
    // Looks for the one line, as the tank's small box is over the water too and may add lines of
    // its own.
    EXPECT_NE(std::find(j.begin(), j.end(), "boat begin water"), j.end());
}

// A box that grows, shrinks or shifts on an object that stays where it is meets what its new box
// covers from the next step on, static or moving, and a static one whose parent moves follows it.
TEST_F(TriggerTest, ABoxResizedOrMovedWithItsParentMeetsWhatItNowCovers) {
    using Change = std::function<void(BoxCollider & wall, GameObject & holder)>;
    struct Case {
        const char* what;
        bool wallMoves;
        Vec2 size;  // the wall's at first, centred at x 40; the bullet spans x -4..4
        Change change;
        // Whether bullet and wall are in contact after the change, not whether they were before
        // it.
        bool meets;
    } cases[] = {
        {"a static box grown",
         false,
         {16, 16},
         [](BoxCollider& w, GameObject&) {
             // Grown about its centre at x 40, the wall spans -8..88 and covers the bullet.
             w.SetSize({96, 16});
         },
         true},
        {"a static box shifted",
         false,
         {16, 16},
         [](BoxCollider& w, GameObject&) {
             // The offset moves the centre from 40 to 4, so the box spans -4..12 while the object
             // stays put.
             w.SetOffset({-36, 0});
         },
         true},
        {"a moving box grown",
         true,
         {16, 16},
         [](BoxCollider& w, GameObject&) {
             w.SetSize({96, 16});
         },
         true},
        {"a static box shrunk away from it",
         false,
         {96, 16},
         [](BoxCollider& w, GameObject&) {
             // The wall starts at -8..88, already on the bullet, and shrinks to 39..41. The step
             // must report an end.
             w.SetSize({2, 2});
         },
         false},
        {"the parent of a static box moved",
         false,
         {16, 16},
         [](BoxCollider&, GameObject& h) {
             // Carries the wall along from x 40 to 0, so it spans -8..8 without its own position
             // being set.
             h.transform().SetPosition({-40, 0, 0});
         },
         true},
        {"nothing changed", false, {16, 16}, [](BoxCollider&, GameObject&) {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* holder = GameObject::Create("holder");
        GameObject* bullet = Body("bullet", {0, 0, 0}, {8, 8}, true);
        GameObject* wall = Body("wall", {40, 0, 0}, c.size, c.wallMoves);
        // Hung under the holder after it was placed, and it is still expected at x 40 when the
        // first step runs.
        wall->transform().SetParent(&holder->transform(), true);
        Step();
        Take();
        c.change(*wall->GetComponent<BoxCollider>(), *holder);
        Step();
        const auto pairs = ByPair(Take());
        const auto heard = pairs.find("bullet wall");
        // Walls start 16 or 96 wide. At 16 they span 32..48, clear of the bullet, so no meeting
        // means no line at all; at 96 they were touching, so no meeting means an end.
        EXPECT_EQ(heard != pairs.end() ? heard->second : "", c.meets ? "begin" : (c.size.x > 80 ? "end" : ""));
        Destroy(holder);
        Destroy(bullet);
        Step();
        Take();
    }
}

}  // namespace mirello
