/*
 * Chooses what a fresh load of the game scene shows, from the static WordSelected and
 * LevelSelected: the world choice, the level choice, or the start screen when both are set.
 * Picking a world only sets state and reloads the scene, so Start decides again. On the start
 * screen two routines run side by side: StartScreen steers the bars through y and s, which
 * FixedUpdate turns into their scale, and WaitNDStartLevel holds the controls back and then lets
 * play begin. Showing and DumpScreens only read the scene and report on it.
 */
#include "game/state/GameStart.hpp"

#include "game/state/GameLevelProgress.hpp"
#include "game/state/GameOver.hpp"
#include "game/state/HiScore.hpp"
#include "game/state/OwnLevel.hpp"
#include "game/state/ScreenScore.hpp"
#include "localisation/Localisation.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

namespace mirello {
namespace {
// A link left null or an inactive parent counts as not shown.
bool Shown(const GameObject* o) { return o && o->activeInHierarchy(); }
}  // namespace

void GameStart::OnPressSelectWord(const std::string& word) {
    GameLevelProgress::currWorld = word;
    GameLevelProgress::WordSelected = true;
    SceneManager::LoadScene("Game");
}

void GameStart::Start() {
    Input::ResetInputAxes();
    if (GameLevelProgress::WordSelected && GameLevelProgress::LevelSelected) {
        StartRoutine("StartScreen", StartScreen());
        currLevel->text = Localisation::GetString("Level") + " " + std::to_string(GameLevelProgress::currLevel);
        if (OwnLevel::active) currLevel->text = OwnLevel::name;
        newcomerHint->SetActive(GameLevelProgress::currLevel == 1 && !OwnLevel::active);
        StartRoutine("WaitNDStartLevel", WaitNDStartLevel());
        GameStartSound->Play();
        return;
    }
    if (GameLevelProgress::WordSelected) {
        menuChangeLevel->SetActive(true);
        ButtonsForPeople->SetActive(true);
        menuBackground->SetActive(true);
    } else {
        menuBackground->SetActive(true);
        menuWordUI->SetActive(true);
    }
    StartLevel->SetActive(false);
    menuButton->interactable = true;
    pauseButton->interactable = false;
    Fire->interactable = false;
    FireTILLENDOFTIMES->interactable = false;
}

void GameStart::FixedUpdate() {
    const float d = Time::fixedDeltaTime;
    // 0.8 seconds at speed 7 grow sY to about 5.6; the hold changes nothing, and the same time
    // back brings it to about 0.
    if (y && !s) sY += kBarSpeed * d;
    if (!y && !s && sY > 0) sY -= kBarSpeed * d;
    for (RectTransform* bar : {Upper, Bottom}) bar->gameObject()->transform().SetLocalScale({kBarWidth, sY, 1});
}

Routine GameStart::StartScreen() {
    y = true;
    co_await WaitForSeconds{0.8f};
    s = true;
    co_await WaitForSeconds{0.4f};
    // No wait stands between these two: with s false and y still true, FixedUpdate would go on
    // growing the bars.
    s = false;
    y = false;
    co_await WaitForSeconds{0.8f};
}

Routine GameStart::WaitNDStartLevel() {
    pauseButton->interactable = false;
    menuButton->interactable = false;
    // Two seconds match StartScreen's 0.8 + 0.4 + 0.8, so play begins as the bars have opened.
    co_await WaitForSeconds{kStartDelay};
    menuButton->interactable = true;
    pauseButton->interactable = true;
    StartLevel->SetActive(false);
    Scripts->SetActive(true);
}

std::string GameStart::Showing() {
    const GameStart* start = FindObjectOfType<GameStart>();
    if (!start) return "";
    // The later screens lie over the earlier ones, so the latest one shown is the one seen.
    if (Shown(start->Loading)) return "loading";
    if (Shown(start->HighScore)) return "hiScore";
    if (Shown(start->GameOverScreen)) return "gameOver";
    if (Shown(start->ScreenScore)) return "score";
    if (Shown(start->adsMenu)) return "offer";
    if (Shown(start->menuWordUI)) return "worldChoice";
    if (Shown(start->menuChangeLevel)) return "levelChoice";
    if (Shown(start->StartLevel)) return "levelStart";
    if (Shown(start->Scripts)) return "playing";
    return "";
}

Json GameStart::DumpScreens() {
    const GameStart* start = FindObjectOfType<GameStart>();
    if (!start) return nullptr;
    Json out = {{"sY", start->sY}, {"y", start->y}, {"s", start->s}};
    // Inside this class ScreenScore names the linked object, so the component type needs its
    // namespace.
    if (start->ScreenScore)
        if (auto* score = start->ScreenScore->GetComponent<mirello::ScreenScore>())
            out["tally"] = {score->FirstAI, score->SecondAI, score->ThirdAI, score->FourthAI};
    // A block already marked for destruction still exists until it goes, so it is left out of the
    // count.
    auto alive = [](const std::vector<Ref<GameObject>>& list) {
        int n = 0;
        for (auto& o : list) n += o && !o->destroyRequested();
        return n;
    };
    if (start->GameOverScreen)
        if (auto* over = start->GameOverScreen->GetComponent<GameOver>())
            out["gameOverBlocks"] = alive(over->GameOverLoader);
    if (start->HighScore)
        if (auto* high = start->HighScore->GetComponent<mirello::HiScore>())
            out["hiScoreBlocks"] = alive(high->GameOverLoader);
    return out;
}

}  // namespace mirello
