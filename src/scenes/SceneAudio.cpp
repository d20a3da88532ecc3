/*
 * Builds the object that carries the audio manager, its two sources and its named clips, and gives
 * screens a cue that holds the name of a track.
 */
#include "scenes/SceneAudio.hpp"

#include <string>

#include "audio/AudioManager.hpp"
#include "audio/MusicCue.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"

namespace mirello {
namespace {
ClipRef Clip(const char* name) { return AudioClip::Load(std::string("Sounds/") + name); }
}  // namespace

GameTool::AudioManager* BuildAudioManager() {
    GameObject* holder = GameObject::Create("Audio Manager");
    // The order names them: the first source plays the effects, the second the music.
    holder->AddComponent<AudioSource>();
    holder->AddComponent<AudioSource>();
    // Added after both sources, so they are already on the object when the manager arrives.
    auto* manager = holder->AddComponent<GameTool::AudioManager>();
    manager->tracks = {
        {"menu", Clip("music_menu")},
        {"battle", Clip("music_battle")},
    };
    manager->sounds = {
        {"button", {Clip("button_click")}},
    };
    return manager;
}

// `track` should be a name from the manager's track list, such as "menu".
void CueMusic(GameObject* screen, const char* track) { screen->AddComponent<GameTool::MusicCue>()->trackName = track; }

}  // namespace mirello
