#pragma once
#include <cstdint>
#include <functional>

#include "platform/core/Component.hpp"

namespace mirello {

class AudioSource;
class GameObject;
class Text;

// The score screen's rows, its sound and the screens it hands over to.
struct ScreenScoreLinks {
    // The four kind rows (enemy tank levels 1 to 4); the first text under each shows its count.
    GameObject* FirstAIDead = nullptr;
    GameObject* SecondAIDead = nullptr;
    GameObject* ThirdAIDead = nullptr;
    GameObject* FourthAIDead = nullptr;
    Text* FAIPts = nullptr;
    Text* SAIPts = nullptr;
    Text* TAIPts = nullptr;
    Text* FrthAIPts = nullptr;
    GameObject* AllScore = nullptr;
    GameObject* AllAIDead = nullptr;
    Text* HiScore = nullptr;
    GameObject* Interface = nullptr;
    GameObject* GameOverScreen = nullptr;
    GameObject* Loading = nullptr;
    AudioSource* soundScore = nullptr;
    // The ads facade's interstitial, given by the scene so the game need not know the facade.
    std::function<void()> showFull;

    void Require(LinkCheck& check) const {
        check("FirstAIDead", FirstAIDead);
        check("SecondAIDead", SecondAIDead);
        check("ThirdAIDead", ThirdAIDead);
        check("FourthAIDead", FourthAIDead);
        check("FAIPts", FAIPts);
        check("SAIPts", SAIPts);
        check("TAIPts", TAIPts);
        check("FrthAIPts", FrthAIPts);
        check("AllScore", AllScore);
        check("AllAIDead", AllAIDead);
        check("HiScore", HiScore);
        check("Interface", Interface);
        check("GameOverScreen", GameOverScreen);
        check("Loading", Loading);
        check("soundScore", soundScore);
        check("showFull", showFull);
    }
};

// After every level, won or lost: counts up the level's kills kind by kind, then records the won
// level and loads the next one, or hands over to the game-over screen.
class ScreenScore : public Linked<Component, ScreenScoreLinks> {
public:
    int32_t FirstAI = 0;
    int32_t SecondAI = 0;
    int32_t ThirdAI = 0;
    int32_t FourthAI = 0;

    static constexpr int32_t kPointsPerTankLevel = 100;
    static constexpr int32_t kLastLevel = 35;

    void Start() override;
    // The enemy counters back to a fresh level, three lives and the first tank; the score stays.
    static void clearStats();

    Routine StartDynamicChange();
    // Kind 1 to 4 (DynamicChange, SecondDynamicChange, ThirdDynamicChange, FourthDynamicChange).
    Routine DynamicChange(int kind);
    Routine allAIDead();
    Routine WaitAndLoadLevel();

private:
    void StartTally(int kind);
};

// The ads facade is asked for an interstitial between screens; the screens do not wait for it.
void AskForInterstitial(const std::function<void()>& showFull);

}  // namespace mirello
