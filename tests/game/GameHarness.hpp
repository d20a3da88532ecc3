#pragma once
#include "EngineHarness.hpp"
#include "app/Records.hpp"
#include "game/player/ReleaseManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/storage/Settings.hpp"
#include "scenes/PlayerTank.hpp"

namespace mirello::testing {

// The least engine for game code: every static record of the game and every stored setting at the
// values the app starts with, before each test and after it.
class GameTest : public EngineTest {
protected:
    void SetUp() override { ResetGame(); }
    void TearDown() override { ResetGame(); }
    static void ResetGame() {
        ResetStaticRecords();
        Settings::DeleteAll();
    }

    // A clean field for the next case of a table: nothing left of the last one, and the same
    // engine's clock running again.
    void Fresh() {
        for (auto& o : engine.objects()) Destroy(o.get());
        Frames(1);
        Time::SetTimeScale(1);
        TearDown();
        SetUp();
    }

    enum class Entrance { Plays, Skipped };
    // The real player's tank. Skipping its entrance lets it drive and fire from the first frame.
    static GameObject* PlaceTank(Vec3 at = kPlayerStart, Entrance entrance = Entrance::Skipped) {
        GameObject* tank = PlayerTankTemplate().Instantiate(at);
        if (entrance == Entrance::Skipped) tank->GetComponentInChildren<ReleaseManager>()->SetEnabled(false);
        return tank;
    }
};

}  // namespace mirello::testing
