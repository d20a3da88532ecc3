/*
 * Tests the trigger world by itself, without engine or game objects: colliders are boxes known by
 * id, and Step reports the contacts between them as Begin, Stay or End. The tests turn contacts
 * into short strings, and where whole lists are compared, order and repeats count as well. Small
 * scenes come first, for edges, moving flags, disabling, old ids and boxes far out. At the end a
 * brute-force Model runs beside the world through random histories, and both must give the same
 * answers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/TriggerWorld.hpp"

namespace mirello {

namespace {

// Takes the lower corner and a size: At(8, 8, 16, 16) is the box from 8 to 24 on both axes. A test
// that needs reversed corners writes the Aabb out.
Aabb At(float x, float y, float w, float h) { return {x, y, x + w, y + h}; }

std::string PhaseName(ContactPhase p) {
    switch (p) {
        case ContactPhase::Begin: return "Begin";
        case ContactPhase::Stay: return "Stay";
        case ContactPhase::End: return "End";
    }
    return "?";
}

// Contacts as "a-b:Phase" so a failure prints which pair went wrong.
std::vector<std::string> Names(const std::vector<Contact>& contacts) {
    std::vector<std::string> out;
    for (auto& c : contacts) out.push_back(std::to_string(c.a) + "-" + std::to_string(c.b) + ":" + PhaseName(c.phase));
    return out;
}

// Accepts the ids in either order and puts the smaller first, as the world does in its contacts.
// Ids 7 and 3 give "3-7:Begin", so a test need not know which Add got the lower id.
std::string Pair(ColliderId x, ColliderId y, ContactPhase p) {
    if (x > y) std::swap(x, y);
    return std::to_string(x) + "-" + std::to_string(y) + ":" + PhaseName(p);
}

// The fresh vector makes the result hold the contacts of this step alone. Each call advances the
// world, so two calls on an unchanged new overlap give Begin and then Stay.
std::vector<std::string> StepNames(TriggerWorld& world) {
    std::vector<Contact> out;
    world.Step(out);
    return Names(out);
}

using Strings = std::vector<std::string>;

}  // namespace

TEST(TriggerWorld, ContactBeginsStaysAndEnds) {
    TriggerWorld world;
    ColliderId wall = world.Add(At(0, 0, 16, 16), false);
    ColliderId tank = world.Add(At(100, 0, 60, 60), true);

    EXPECT_EQ(StepNames(world), Strings{});
    world.SetBox(tank, At(10, 0, 60, 60));
    EXPECT_EQ(StepNames(world), Strings{Pair(wall, tank, ContactPhase::Begin)});
    EXPECT_EQ(StepNames(world), Strings{Pair(wall, tank, ContactPhase::Stay)});
    world.SetBox(tank, At(5, 5, 60, 60));  // moved but still inside
    EXPECT_EQ(StepNames(world), Strings{Pair(wall, tank, ContactPhase::Stay)});
    world.SetBox(tank, At(16, 0, 60, 60));  // flush against the wall: no longer inside
    EXPECT_EQ(StepNames(world), Strings{Pair(wall, tank, ContactPhase::End)});
    EXPECT_EQ(StepNames(world), Strings{});
    // The contact has ended, so the overlap of 1 unit (15 to 16) counts as new.
    world.SetBox(tank, At(15, 0, 60, 60));
    EXPECT_EQ(StepNames(world), Strings{Pair(wall, tank, ContactPhase::Begin)});
}

// Strict comparisons alone do not settle these cases: the line at x 48 has 48 < 64 and 32 < 48, so
// a plain test of the four sides would call it an overlap, yet it has no area and must not touch.
// The reversed box {60, 60, 40, 40} counts as 40 to 60 on both axes.
TEST(TriggerWorld, OnlyInteriorsOverlap) {
    const Aabb block = At(32, 32, 32, 32);
    struct Case {
        const char* name;
        Aabb other;
        bool contact;
    } cases[] = {
        {"flush on the left", At(0, 32, 32, 32), false},
        {"flush on the right", At(64, 32, 32, 32), false},
        {"flush below", At(32, 0, 32, 32), false},
        {"flush above", At(32, 64, 32, 32), false},
        {"corner to corner", At(64, 64, 32, 32), false},
        {"tank sitting between two blocks", At(0, 0, 32, 96), false},
        {"a hair inside", At(63.99f, 32, 32, 32), true},
        {"a hair inside from below", At(32, 0.01f, 32, 32), true},
        {"inside it", At(40, 40, 8, 8), true},
        {"around it", At(0, 0, 128, 128), true},
        {"same box", block, true},
        {"line through it, no area", {48, 0, 48, 128}, false},
        {"given corners the wrong way round", {60, 60, 40, 40}, true},
        {"far away", At(500, 500, 8, 8), false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TriggerWorld world;
        ColliderId wall = world.Add(block, false);
        ColliderId bullet = world.Add(c.other, true);
        Strings expected;
        if (c.contact) expected.push_back(Pair(wall, bullet, ContactPhase::Begin));
        EXPECT_EQ(StepNames(world), expected);
        // Query follows the same rule.
        auto hits = world.Query(c.other);
        // Only the wall is counted, because the bullet has the same box as the query and can be
        // among the hits.
        EXPECT_EQ(std::count(hits.begin(), hits.end(), wall), c.contact ? 1 : 0);
    }
}

TEST(TriggerWorld, PairsNeedAMovingCollider) {
    struct Case {
        bool firstMoving, secondMoving, contact;
    } cases[] = {
        {false, false, false},  // two wall pieces overlapping never meet
        {true, false, true},
        {false, true, true},
        {true, true, true},  // two tanks, or a bullet and a tank
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.firstMoving) + "/" + std::to_string(c.secondMoving));
        TriggerWorld world;
        // The boxes share the square from 10 to 20 in each case, so the moving flags alone decide;
        // one moving side is enough, whichever was added first.
        ColliderId a = world.Add(At(0, 0, 20, 20), c.firstMoving);
        ColliderId b = world.Add(At(10, 10, 20, 20), c.secondMoving);
        Strings expected;
        if (c.contact) expected.push_back(Pair(a, b, ContactPhase::Begin));
        EXPECT_EQ(StepNames(world), expected);
    }
}

TEST(TriggerWorld, SwitchingMovingOnAndOffChangesWhoMeets) {
    TriggerWorld world;
    ColliderId left = world.Add(At(0, 0, 32, 32), false);
    ColliderId right = world.Add(At(16, 0, 32, 32), false);
    EXPECT_EQ(StepNames(world), Strings{});
    world.SetMoving(left, true);
    EXPECT_TRUE(world.IsMoving(left));
    EXPECT_EQ(StepNames(world), Strings{Pair(left, right, ContactPhase::Begin)});
    // Losing the moving flag ends the contact at the next step, not at once: SetMoving takes no
    // vector to report ends through, unlike SetEnabled and Remove.
    world.SetMoving(left, false);
    EXPECT_FALSE(world.IsMoving(left));
    EXPECT_EQ(StepNames(world), Strings{Pair(left, right, ContactPhase::End)});
    // Switching a static to moving picks up the grid it sat in, and back again.
    world.SetMoving(right, true);
    // The box travels while it counts as moving and turns static at 200, so it has to be found
    // there and no longer at 16. The left box, made moving below, covers 0 to 32 and would show a
    // leftover as a Begin.
    world.SetBox(right, At(200, 0, 32, 32));
    world.SetMoving(right, false);
    world.SetMoving(left, true);
    EXPECT_EQ(StepNames(world), Strings{});
    world.SetBox(left, At(190, 0, 32, 32));
    EXPECT_EQ(StepNames(world), Strings{Pair(left, right, ContactPhase::Begin)});
}

// Disabling or removing in the middle of a contact ends it on the spot, through the caller's vector,
// and the next step must not report that End a second time.
TEST(TriggerWorld, LeavingMidContactEndsAtOnce) {
    enum class Leave { DisableMover, DisableStatic, RemoveMover, RemoveStatic };
    for (Leave how : {Leave::DisableMover, Leave::DisableStatic, Leave::RemoveMover, Leave::RemoveStatic}) {
        SCOPED_TRACE(int(how));
        TriggerWorld world;
        ColliderId wall = world.Add(At(0, 0, 16, 16), false);
        ColliderId other = world.Add(At(100, 100, 16, 16), false);  // a second contact that must survive
        ColliderId tank = world.Add(At(4, 4, 60, 60), true);
        // The tank ends at 64 and the bullet starts at 90, so the four boxes form two separate
        // pairs.
        ColliderId bullet = world.Add(At(90, 90, 20, 20), true);
        EXPECT_EQ(StepNames(world),
                  (Strings{Pair(wall, tank, ContactPhase::Begin), Pair(other, bullet, ContactPhase::Begin)}));

        std::vector<Contact> ended;
        ColliderId gone = (how == Leave::DisableMover || how == Leave::RemoveMover) ? tank : wall;
        if (how == Leave::DisableMover || how == Leave::DisableStatic) {
            world.SetEnabled(gone, false, ended);
            EXPECT_FALSE(world.IsEnabled(gone));
            EXPECT_TRUE(world.IsValid(gone));
        } else {
            world.Remove(gone, ended);
            EXPECT_FALSE(world.IsValid(gone));
        }
        EXPECT_EQ(Names(ended), Strings{Pair(wall, tank, ContactPhase::End)});
        EXPECT_EQ(StepNames(world), Strings{Pair(other, bullet, ContactPhase::Stay)});
        EXPECT_EQ(StepNames(world), Strings{Pair(other, bullet, ContactPhase::Stay)});

        // Doing it again is harmless and reports nothing.
        ended.clear();
        if (how == Leave::DisableMover || how == Leave::DisableStatic) {
            world.SetEnabled(gone, false, ended);
        } else {
            world.Remove(gone, ended);
        }
        EXPECT_TRUE(ended.empty());

        auto hits = world.Query(At(0, 0, 16, 16));
        EXPECT_EQ(std::count(hits.begin(), hits.end(), gone), 0);

        if (how == Leave::DisableMover || how == Leave::DisableStatic) {
            // Still overlapping when switched back on: a fresh Begin, as if it had just arrived.
            world.SetEnabled(gone, true, ended);
            // Switching on reports nothing by itself; the Begin waits for the next step. The
            // removed colliders have no such return, as their id is no longer valid.
            EXPECT_TRUE(ended.empty());
            EXPECT_EQ(StepNames(world),
                      (Strings{Pair(wall, tank, ContactPhase::Begin), Pair(other, bullet, ContactPhase::Stay)}));
            EXPECT_EQ(StepNames(world),
                      (Strings{Pair(wall, tank, ContactPhase::Stay), Pair(other, bullet, ContactPhase::Stay)}));
        }
    }
}

TEST(TriggerWorld, DisabledCollidersMeetNothingButKeepTheirBox) {
    TriggerWorld world;
    std::vector<Contact> ended;
    ColliderId wall = world.Add(At(0, 0, 16, 16), false, false);
    ColliderId tank = world.Add(At(0, 0, 60, 60), true, false);
    EXPECT_EQ(StepNames(world), Strings{});
    EXPECT_TRUE(world.Query(At(0, 0, 100, 100)).empty());

    // Moved while off: it is found at the new place once on again.
    world.SetBox(wall, At(200, 200, 16, 16));
    world.SetEnabled(wall, true, ended);
    world.SetEnabled(tank, true, ended);
    // The wall is at 200 and the tank ends at 60, so a Begin here would mean that the wall was
    // still found at its old box.
    EXPECT_EQ(StepNames(world), Strings{});
    world.SetBox(tank, At(190, 190, 60, 60));
    EXPECT_EQ(StepNames(world), Strings{Pair(wall, tank, ContactPhase::Begin)});
    // The hits are expected in rising id order; min and max spell that out without assuming which
    // Add got the lower id.
    EXPECT_EQ(world.Query(At(200, 200, 1, 1)), (std::vector<ColliderId>{std::min(wall, tank), std::max(wall, tank)}));
    EXPECT_TRUE(ended.empty());
}

TEST(TriggerWorld, StaleIdsAreIgnored) {
    TriggerWorld world;
    std::vector<Contact> ended;
    ColliderId wall = world.Add(At(0, 0, 16, 16), false);
    ColliderId old = world.Add(At(0, 0, 16, 16), true);
    EXPECT_EQ(StepNames(world), Strings{Pair(wall, old, ContactPhase::Begin)});
    world.Remove(old, ended);
    ended.clear();

    // The freed slot goes to a new collider far away; the old id must not reach it.
    ColliderId fresh = world.Add(At(500, 500, 8, 8), true);
    EXPECT_NE(fresh, old);
    EXPECT_NE(fresh, 0u);

    for (ColliderId stale : {old, ColliderId(0), ColliderId(12345), ColliderId(0xffffffffu)}) {
        SCOPED_TRACE(stale);
        world.SetBox(stale, At(0, 0, 16, 16));
        world.SetMoving(stale, false);
        world.SetEnabled(stale, false, ended);
        world.SetEnabled(stale, true, ended);
        world.Remove(stale, ended);
        EXPECT_FALSE(world.IsValid(stale));
        EXPECT_FALSE(world.IsEnabled(stale));
        EXPECT_FALSE(world.IsMoving(stale));
        Aabb box = world.Box(stale);
        EXPECT_EQ(box.maxX - box.minX, 0.0f);
    }
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(world.Count(), 2u);
    // Had a stale call reached the new collider, it would show here: SetMoving would have cleared
    // the flag, SetBox would have taken minX from 500 to 0, and Remove would have lowered the
    // count from 2.
    EXPECT_TRUE(world.IsMoving(fresh));
    EXPECT_TRUE(world.IsEnabled(fresh));
    EXPECT_EQ(world.Box(fresh).minX, 500.0f);
    EXPECT_EQ(StepNames(world), Strings{});
}

TEST(TriggerWorld, IdsAreNotReusedAcrossManyLives) {
    TriggerWorld world;
    std::vector<Contact> ended;
    std::set<ColliderId> seen;
    // One collider lives at a time, so its storage is free for reuse in each round. The id must be
    // new all the same, since a caller may still hold an old one and would reach the wrong
    // collider with it.
    for (int i = 0; i < 10000; ++i) {
        ColliderId id = world.Add(At(0, 0, 8, 8), true);
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(seen.insert(id).second) << "id came back after " << i << " lives";
        world.Remove(id, ended);
    }
    EXPECT_EQ(world.Count(), 0u);
}

TEST(TriggerWorld, CountsLiveCollidersEnabledOrNot) {
    TriggerWorld world;
    std::vector<Contact> ended;
    ColliderId a = world.Add(At(0, 0, 1, 1), false);
    ColliderId b = world.Add(At(0, 0, 1, 1), true, false);
    EXPECT_EQ(world.Count(), 2u);
    world.SetEnabled(a, false, ended);
    EXPECT_EQ(world.Count(), 2u);
    world.Remove(a, ended);
    // The second Remove of the same id must not count again: 2 goes to 1 and stays there.
    world.Remove(a, ended);
    EXPECT_EQ(world.Count(), 1u);
    world.Remove(b, ended);
    EXPECT_EQ(world.Count(), 0u);
}

// Boxes moved across buckets, far outside the field, into negative space, grown and shrunk: the
// contact has to follow the box, and the place it left must forget it.
TEST(TriggerWorld, SetBoxFollowsTheColliderAcrossBuckets) {
    struct Case {
        const char* name;
        Aabb from, to;
    } cases[] = {
        {"next bucket", At(60, 60, 8, 8), At(70, 70, 8, 8)},
        {"across the field", At(8, 8, 16, 16), At(800, 800, 16, 16)},
        {"into negative space", At(8, 8, 16, 16), At(-40, -40, 16, 16)},
        {"straddling zero", At(100, 100, 16, 16), At(-8, -8, 16, 16)},
        {"far outside the field", At(8, 8, 16, 16), At(1.0e7f, -1.0e7f, 16, 16)},
        {"beyond any bucket", At(8, 8, 16, 16), At(-1.0e30f, 1.0e30f, 1.0e24f, 1.0e24f)},
        {"small grown big", At(8, 8, 16, 16), At(-500, -500, 2000, 2000)},
        {"big shrunk small", At(-500, -500, 2000, 2000), At(1200, 1200, 4, 4)},
        {"huge, covering everything", At(8, 8, 16, 16), At(-1.0e6f, -1.0e6f, 2.0e6f, 2.0e6f)},
        {"huge shrunk small", At(-1.0e6f, -1.0e6f, 2.0e6f, 2.0e6f), At(1200, 1200, 4, 4)},
    };
    // The box that moves is static in one run and moving in the other, with probes of the opposite
    // kind, so both kinds are taken through each change.
    for (bool staticMoves : {true, false}) {
        for (auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (staticMoves ? " (static moves)" : " (mover moves)"));
            TriggerWorld world;
            // A small probe sits at the centre of each place, of the other kind than the box that moves.
            auto centre = [](Aabb b) {
                // The probe has half the width and height of its box around the same centre: for 8
                // to 24 it is 12 to 20, so it is sure to overlap. At 1e30 neighbouring floats are
                // about 7.6e22 apart, which still leaves the box of 1e24 and its probe an area.
                float cx = b.minX * 0.5f + b.maxX * 0.5f, cy = b.minY * 0.5f + b.maxY * 0.5f;
                float hw = (b.maxX - b.minX) * 0.25f, hh = (b.maxY - b.minY) * 0.25f;
                return Aabb{cx - hw, cy - hh, cx + hw, cy + hh};
            };
            ColliderId box = world.Add(c.from, !staticMoves);
            ColliderId atFrom = world.Add(centre(c.from), staticMoves);
            ColliderId atTo = world.Add(centre(c.to), staticMoves);
            // The two places can overlap, so the expected phases are worked out per case. In "big
            // shrunk small" the first box (-500 to 1500) already covers the probe at 1201 to 1203,
            // so that pair begins before the change and stays after it, while the pair with the
            // probe at 0 to 1000 ends.
            bool fromTouchesTo = TriggerWorld::Overlap(c.from, centre(c.to));
            bool toTouchesFrom = TriggerWorld::Overlap(c.to, centre(c.from));
            // Static probes never meet each other, so this matters only when the probes move. It
            // skips "small grown big", for instance, with probes at 12 to 20 and 0 to 1000.
            if (staticMoves && TriggerWorld::Overlap(centre(c.from), centre(c.to))) {
                // Two probes that overlap each other would add a pair of their own.
                continue;
            }

            std::set<std::string> first;
            for (auto& s : StepNames(world)) first.insert(s);
            EXPECT_TRUE(first.count(Pair(box, atFrom, ContactPhase::Begin)));
            EXPECT_EQ(first.count(Pair(box, atTo, ContactPhase::Begin)), fromTouchesTo ? 1u : 0u);

            world.SetBox(box, c.to);
            EXPECT_EQ(world.Box(box).minX, c.to.minX);
            std::set<std::string> second;
            for (auto& s : StepNames(world)) second.insert(s);
            EXPECT_EQ(second.count(Pair(box, atFrom, toTouchesFrom ? ContactPhase::Stay : ContactPhase::End)), 1u);
            EXPECT_EQ(second.count(Pair(box, atTo, fromTouchesTo ? ContactPhase::Stay : ContactPhase::Begin)), 1u);

            auto hits = world.Query(centre(c.to));
            // The count must be exactly 1: a box that lies in several buckets may come out of a
            // query only once.
            EXPECT_EQ(std::count(hits.begin(), hits.end(), box), 1);
            hits = world.Query(centre(c.from));
            EXPECT_EQ(std::count(hits.begin(), hits.end(), box), toTouchesFrom ? 1 : 0);
        }
    }
}

TEST(TriggerWorld, AColliderSpanningManyBucketsIsReportedOncePerPair) {
    struct Case {
        const char* name;
        Aabb staticBox, moverBox;
    } cases[] = {
        {"big static, small mover", At(-300, -300, 900, 900), At(10, 10, 8, 8)},
        {"small static, big mover", At(10, 10, 8, 8), At(-300, -300, 900, 900)},
        {"both big", At(-300, -300, 900, 900), At(-200, -200, 900, 900)},
        {"static too big for the grid", At(-1.0e5f, -1.0e5f, 2.0e5f, 2.0e5f), At(-500, -500, 1000, 1000)},
        {"mover bigger than the whole grid", At(0, 0, 16, 16), At(-1.0e5f, -1.0e5f, 2.0e5f, 2.0e5f)},
    };
    // The cell size changes how many buckets a box covers, 900 units being about 56 cells of 16
    // but 9 of 100. The contacts must not depend on it.
    for (float cell : {16.0f, 64.0f, 100.0f}) {
        for (auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " cell " + std::to_string(cell));
            TriggerWorld world(cell);
            // Wall pieces around the field so the grid has buckets to walk.
            for (int i = 0; i < 26; ++i) world.Add(At(i * 32.0f + 5.0e5f, 5.0e5f, 16, 16), false);
            ColliderId wall = world.Add(c.staticBox, false);
            ColliderId tank = world.Add(c.moverBox, true);
            // Has the same box as the tank and moves too, so these two meet wherever either
            // reaches, which makes a repeated pair most likely to show.
            ColliderId bullet = world.Add(c.moverBox, true);
            std::vector<Contact> out;
            world.Step(out);
            // The whole list is compared, so a repeat fails and so does another order: pairs are
            // sorted by lower id, then by higher, with ids rising in the order of Add.
            EXPECT_EQ(Names(out),
                      (Strings{Pair(wall, tank, ContactPhase::Begin), Pair(wall, bullet, ContactPhase::Begin),
                               Pair(tank, bullet, ContactPhase::Begin)}));
            out.clear();
            world.Step(out);
            EXPECT_EQ(out.size(), 3u);
            auto hits = world.Query(c.moverBox);
            EXPECT_EQ(hits, (std::vector<ColliderId>{wall, tank, bullet}));
        }
    }
}

// A straightforward model of the rules, checked against the world over random histories: every
// pair tested, every step. Catches pairs the grid loses, doubles, or orders differently.
namespace {
// Keeps the world's state in plain form: the colliders by id and the pairs in contact. Step and
// Query mirror the world's methods of those names, and Leave the ends that SetEnabled and Remove
// report. The sorted map and set give results in rising id order, which is also the order expected
// of the world.
struct Model {
    struct Item {
        Aabb box;
        bool moving, enabled;
    };
    std::map<ColliderId, Item> items;
    // Pairs as they stood after the last Step, lower id first, less those taken out by Leave. A
    // moved box or a changed flag does not alter them until the next Step.
    std::set<std::pair<ColliderId, ColliderId>> touching;

    // Written differently from the world's test on purpose: the common part must have area.
    static bool InteriorsMeet(const Aabb& p, const Aabb& q) {
        // Both boxes must be upright. Flush boxes 32 to 64 and 64 to 96 give 64 < 64, and a line
        // at 48 gives 48 < 48, so neither counts.
        return std::max(p.minX, q.minX) < std::min(p.maxX, q.maxX) &&
               std::max(p.minY, q.minY) < std::min(p.maxY, q.maxY);
    }

    // Swaps each axis by itself, so a box with a single reversed axis is put right too. The items
    // keep their boxes as given and are turned when compared.
    static Aabb Upright(Aabb p) {
        if (p.minX > p.maxX) std::swap(p.minX, p.maxX);
        if (p.minY > p.maxY) std::swap(p.minY, p.maxY);
        return p;
    }
    // Every enabled moving item against every other enabled item.
    std::set<std::pair<ColliderId, ColliderId>> Pairs() const {
        std::set<std::pair<ColliderId, ColliderId>> out;
        for (auto& [a, x] : items) {
            if (!x.moving || !x.enabled) continue;
            for (auto& [b, y] : items) {
                // Two enabled movers both get an outer turn, so their pair is taken on the lower
                // id's turn: 3 and 7 at a = 3. A static item gets no outer turn and is accepted
                // with any id: mover 7 and static 2 go in as {2, 7}.
                if (a == b || !y.enabled || (y.moving && b < a)) continue;
                if (InteriorsMeet(Upright(x.box), Upright(y.box))) out.insert({std::min(a, b), std::max(a, b)});
            }
        }
        return out;
    }
    std::vector<std::string> Step() {
        auto now = Pairs();
        // An ended pair is missing from now, hence the union. With touching {1-4, 2-5} and now
        // {2-5, 3-4} the result is 1-4:End, 2-5:Stay, 3-4:Begin, sorted by id and not grouped by
        // phase.
        std::set<std::pair<ColliderId, ColliderId>> all = now;
        all.insert(touching.begin(), touching.end());
        std::vector<std::string> out;
        for (auto& [a, b] : all) {
            bool was = touching.count({a, b}) > 0, is = now.count({a, b}) > 0;
            out.push_back(Pair(a, b, !was ? ContactPhase::Begin : is ? ContactPhase::Stay : ContactPhase::End));
        }
        touching = now;
        return out;
    }
    // Erasing the pairs here keeps the next Step from ending them again. The caller must also
    // disable or erase the item, or that Step would begin them anew.
    std::vector<std::string> Leave(ColliderId id) {
        std::vector<std::string> out;
        for (auto it = touching.begin(); it != touching.end();) {
            if (it->first == id || it->second == id) {
                out.push_back(Pair(it->first, it->second, ContactPhase::End));
                it = touching.erase(it);
            } else {
                ++it;
            }
        }
        return out;
    }
    std::vector<ColliderId> Query(Aabb q) const {
        std::vector<ColliderId> out;
        q = Upright(q);
        for (auto& [id, x] : items) {
            if (x.enabled && InteriorsMeet(Upright(x.box), q)) out.push_back(id);
        }
        return out;
    }
};
}  // namespace

// Each random change goes to the world and the model alike, and the two are compared after each
// change and each step. A round is twelve changes, one step and one query, with 200 rounds for
// each of the nine pairings of cell size and seed.
TEST(TriggerWorld, AgreesWithEveryPairTestedOverRandomHistories) {
    for (float cell : {16.0f, 64.0f, 512.0f}) {
        for (uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE("cell " + std::to_string(cell) + " seed " + std::to_string(seed));
            std::mt19937 rng(seed);
            auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
            // Positions on a 4-unit lattice so that edges often coincide exactly.
            auto randomBox = [&]() {
                // Both run from -160 to 960 in steps of 4. Such numbers are exact in a float, so
                // flush edges are truly equal.
                float x = uniform(-40, 240) * 4.0f, y = uniform(-40, 240) * 4.0f;
                int kind = uniform(0, 9);
                // Kind 0 is 400 to 1600 wide and 4 to 200 high, 1 to 3 are 16 square, 4 to 6 are
                // 60 square, and the rest are 8 wide.
                float w = kind == 0 ? uniform(100, 400) * 4.0f : kind < 4 ? 16 : kind < 7 ? 60 : 8;
                float h = kind == 0 ? uniform(1, 50) * 4.0f : kind == 8 ? 0.0f : w;  // 8: a line, no area
                if (kind == 9) return Aabb{x + w, y + h, x, y};  // corners given the wrong way round
                return Aabb{x, y, x + w, y + h};
            };
            TriggerWorld world(cell);
            Model model;
            // Ids of removed colliders stay in the list, so changes are also tried on dead ids.
            // For those the model does nothing and expects no ended contacts.
            std::vector<ColliderId> ids;
            for (int i = 0; i < 150; ++i) {
                bool moving = uniform(0, 4) == 0;
                Aabb box = randomBox();
                ColliderId id = world.Add(box, moving);
                ids.push_back(id);
                model.items[id] = {box, moving, true};
            }
            for (int step = 0; step < 200; ++step) {
                for (int op = 0; op < 12; ++op) {
                    ColliderId id = ids[uniform(0, int(ids.size()) - 1)];
                    auto it = model.items.find(id);
                    std::vector<Contact> ended;
                    std::vector<std::string> expectedEnded;
                    switch (uniform(0, 9)) {
                        case 0:
                        case 1:
                        case 2:
                        case 3: {
                            Aabb box = randomBox();
                            world.SetBox(id, box);
                            if (it != model.items.end()) it->second.box = box;
                            break;
                        }
                        case 4:
                        case 5: {
                            bool on = uniform(0, 1) == 1;
                            world.SetEnabled(id, on, ended);
                            if (it != model.items.end()) {
                                // Only a real change from on to off ends contacts; switching off
                                // what is off already must report nothing.
                                if (!on && it->second.enabled) expectedEnded = model.Leave(id);
                                it->second.enabled = on;
                            }
                            break;
                        }
                        case 6: {
                            bool moving = uniform(0, 1) == 1;
                            world.SetMoving(id, moving);
                            // Nothing ends here even if the last moving side of a pair turns
                            // static; world and model both report that at the next Step.
                            if (it != model.items.end()) it->second.moving = moving;
                            break;
                        }
                        case 7: {
                            world.Remove(id, ended);
                            if (it != model.items.end()) {
                                // If the item was disabled before, its pairs are already gone and
                                // Leave returns nothing.
                                expectedEnded = model.Leave(id);
                                model.items.erase(it);
                            }
                            break;
                        }
                        default: {
                            bool moving = uniform(0, 3) == 0;
                            Aabb box = randomBox();
                            ColliderId fresh = world.Add(box, moving);
                            ids.push_back(fresh);
                            model.items[fresh] = {box, moving, true};
                            break;
                        }
                    }
                    ASSERT_EQ(Names(ended), expectedEnded) << "step " << step;
                }
                std::vector<Contact> out;
                world.Step(out);
                ASSERT_EQ(Names(out), model.Step()) << "step " << step;
                for (auto& c : out) ASSERT_LT(c.a, c.b);
                Aabb q = randomBox();
                // The query box can be a line or have reversed corners as well, and the ids must
                // come in the same order.
                ASSERT_EQ(world.Query(q), model.Query(q)) << "step " << step;
                ASSERT_EQ(world.Count(), model.items.size());
            }
        }
    }
}

}  // namespace mirello
