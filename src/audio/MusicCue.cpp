/*
 * Requests trackName from the audio manager on Start and on later enables; started_ holds back an
 * enable that comes before Start.
 */
#include "audio/MusicCue.hpp"

#include "audio/AudioManager.hpp"
#include "platform/audio/AudioSource.hpp"

namespace mirello::GameTool {

void MusicCue::Start() {
    started_ = true;
    Cue();
}

void MusicCue::OnEnable() {
    if (started_) Cue();
}

void MusicCue::Cue() {
    AudioManager* manager = AudioManager::Instance();
    const bool playing = manager->music && manager->music->isPlaying();
    // A stopped source is cued again even when the track name matches.
    if (playing && manager->currentTrack == trackName) return;
    manager->PlayMusic(trackName);
}

}  // namespace mirello::GameTool
