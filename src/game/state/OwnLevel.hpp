#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "game/map/LevelValidator.hpp"
#include "platform/core/Json.hpp"

namespace mirello {

// The game's statics an own level changes, kept aside while it plays.
struct OwnLevelKept {
    std::optional<std::string> currWorld;
    int32_t currLevel = 1, score = 0, playerLifes = 3, playerTankLevel = 1, adsCount = 3;
    bool wordSelected = false, levelSelected = false, adsPermission = true;
};

// A level of the player's own, built in the construction editor, played in the game scene as a
// level of its own: its field and roster in place of the shipped ones, and nothing of the stored
// game (record, progress, won levels) touched. The game's own statics are kept aside while it
// plays and put back when it ends, which returns to the editor.
class OwnLevel {
public:
    static constexpr int kRosterSize = 20;
    // The editor scene, where every own level's end leads.
    static constexpr const char* kEditorScene = "Construction";

    static inline bool active = false;
    static inline std::string name;
    static inline LevelGrid grid;
    static inline std::array<int, kRosterSize> roster{};
    // The editor reopens on this level after playing it (empty: a fresh field).
    static inline bool returning = false;

    // Starts a playing of the level: the game scene opens on its start screen.
    static void Play(const std::string& levelName, const LevelGrid& field, const std::array<int, kRosterSize>& kinds);
    // The level ended (won, lost or left): the game's statics as they were, then the editor.
    static void End();

    static void ResetToInitial();
    static Json Dump();

private:
    static inline OwnLevelKept kept_;
};

}  // namespace mirello
