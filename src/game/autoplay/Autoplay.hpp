#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/autoplay/Foresight.hpp"
#include "platform/core/Math.hpp"

namespace mirello {
namespace autoplay {
struct Body;
struct Dir;
struct Move;
struct Seen;
}  // namespace autoplay

// A player that needs no hands: after every frame it looks at what is on screen (the grid, the
// tanks, the bullets, the bonuses, the screens) and presses and releases keys for the next frame,
// through the sink it is given, exactly as a keyboard would. It never moves a tank or sets state.
class Autoplay {
public:
    using KeySink = std::function<void(const std::string& key, bool down)>;
    using PointerSink = std::function<void(Vec2 screen, int phase)>;

    struct Outcome {
        int32_t world = 0, level = 0;
        bool won = false;
        int64_t frame = 0;
        double gameSeconds = 0;  // from the level's start screen to its end
    };

    Autoplay(KeySink keys, PointerSink pointer);

    // Once after each frame.
    void Think(int64_t frame, double gameTime);
    // Every key that goes down in the game's input: one the bot did not press is a person's, and
    // the person has the tank from then on.
    void SeeKeyDown(const std::string& key);
    // The bot never touches the stick: one pushed out of its dead zone is a person's too.
    void SeeStick(Vec2 stick);
    // Where the level chooser's red number stands (1..35, 36 on its world button). The menus are
    // built above the game, so whoever starts the bot hands their cursor in.
    std::function<int32_t()> chooserCursor;

    bool active() const { return active_; }
    // The screens a finished level has led to are over: the next level or the choice is up.
    bool settled() const;
    const std::vector<Outcome>& outcomes() const { return outcomes_; }
    // The frame that took in the person's press; -1 while the bot plays.
    int64_t handedBackAt() const { return handedBackAt_; }

private:
    KeySink keys_;
    PointerSink pointer_;
    bool active_ = true;
    int64_t handedBackAt_ = -1;
    int64_t frame_ = 0;
    std::map<std::string, int> owed_;  // own presses queued and not seen yet
    std::map<std::string, bool> held_;
    std::string screen_;
    int32_t targetLevel_ = 0;
    int32_t world_ = 0;
    double levelStartedAt_ = 0;
    std::vector<Outcome> outcomes_;
    // Stuck on the way: frames without the tank's cell changing while driving.
    int32_t lastCellX_ = -1, lastCellY_ = -1;
    int stillFrames_ = 0;
    int detour_ = 0;
    int menuWait_ = 0;
    int32_t lastHighlight_ = -1;
    int32_t lastEnemiesLeft_ = -1;
    int64_t lastKillFrame_ = 0;

    void HandBack();
    void Hold(const std::string& key, bool down);
    void Tap(const std::string& key);
    void ReleaseAll();
    bool bold_ = false;  // long without a kill: it takes the risks for a while
    int facing_ = 0;     // the way the tank's gun points, an index of the four ways
    autoplay::Move plan_;
    int lastStep_ = -1;  // the way driven last frame
    double gameTime_ = 0;
    double lastShotAt_ = -1;  // when its last shot left, as the bullets counted in flight rose
    int shotsCounted_ = 0;

    // The stages of a frame's play, in order; each that acts says so and ends the frame's play.
    void Play();
    void Decide(const autoplay::Seen& s);
    bool SenseTank();
    autoplay::Body Sense(const autoplay::Seen& s) const;
    autoplay::Move Choose(const autoplay::Seen& s, const autoplay::Move& plan) const;
    void Press(const autoplay::Move& move);
    std::vector<std::pair<int, int>> Targets(const autoplay::Seen& s, bool all);
    bool Covers(const autoplay::Seen& s, int r, int c, size_t way, std::pair<int, int> e, int aim) const;
    bool ShootInLine(const autoplay::Seen& s, const std::vector<std::pair<int, int>>& targets);
    int FindWay(const autoplay::Seen& s, const std::vector<std::pair<int, int>>& targets) const;
    int StepCost(const autoplay::Seen& s, int r, int c, const autoplay::Dir& d) const;
    int KeepStep(const autoplay::Seen& s, int way) const;
    bool Unstick();

    void ChooseLevel();
    void Drive(const char* direction, bool fire);
};

}  // namespace mirello
