/*
 * Plays named effects and cross-fades music, with both volumes kept in the settings store rather
 * than in the component. Awake finds the sources, fills in missing volumes and starts the routine
 * that empties the effect buffer. Shot consults that buffer to drop repeats, while PlayMusic hands
 * its clip to CrossFade, which runs over several frames and reads the stored volume anew in each.
 */
#include "audio/AudioManager.hpp"

#include <algorithm>

#include "base/StoredKeys.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/storage/Settings.hpp"

namespace mirello::GameTool {
namespace {
// Both a fade's length in seconds and its peak factor, since CrossFade multiplies the volume by
// the time itself: a change alters both.
constexpr float kFade = 0.3f;
}

float AudioManager::musicVolume() { return Settings::GetFloat(keys::kMusicVolume, 0); }
void AudioManager::SetMusicVolume(float v) { Settings::SetFloat(keys::kMusicVolume, v); }
float AudioManager::sfxVolume() { return Settings::GetFloat(keys::kSfxVolume, 0); }
void AudioManager::SetSfxVolume(float v) { Settings::SetFloat(keys::kSfxVolume, v); }

void AudioManager::Awake() {
    std::vector<AudioSource*> sources = gameObject()->GetComponents<AudioSource>();
    sfx = sources.size() > 0 ? sources[0] : nullptr;
    music = sources.size() > 1 ? sources[1] : nullptr;
    // A first run has neither key: it starts at the volumes the unmute switches give, stored from
    // now on. A stored volume, even 0, is the player's and stays.
    if (!Settings::HasKey(keys::kSfxVolume)) SetSfxVolume(kSfxUnmuted);
    if (!Settings::HasKey(keys::kMusicVolume)) SetMusicVolume(kMusicUnmuted);
    // Must follow the defaults above: a missing key reads as 0 and these calls store what they
    // read, so the key would then exist and hold silence.
    ChangeMusicVolume(musicVolume());
    ChangeSFXVolume(sfxVolume());
    StartRoutine("MixBufferRoutine", MixBufferRoutine());
}

const Sound* AudioManager::GetSoundByName(const std::string& name) const {
    for (const Sound& s : sounds)
        if (s.name == name) return &s;
    return nullptr;
}

void AudioManager::Shot(const std::string& clip) {
    const Sound* sound = GetSoundByName(clip);
    if (!sound || sound->clips.empty()) return;
    if (std::find(mixBuffer.begin(), mixBuffer.end(), clip) != mixBuffer.end()) return;
    mixBuffer.push_back(clip);
    if (sfx) sfx->PlayOneShot(sound->clips.front());
}

// An empty or unknown name finds no clip, so CrossFade fades out and stops; an empty one also
// leaves currentTrack as it was. If names repeat, the last track wins, whereas GetSoundByName
// takes the first.
void AudioManager::PlayMusic(const std::string& trackName) {
    if (!trackName.empty()) currentTrack = trackName;
    ClipRef clip;
    for (const MusicTrack& t : tracks)
        if (t.name == trackName) clip = t.track;
    StartRoutine(CrossFade(std::move(clip)));
}

void AudioManager::ChangeMusicVolume(float v) {
    SetMusicVolume(v);
    if (music) music->SetVolume(musicVolume() * music_volume_max);
}

void AudioManager::ChangeSFXVolume(float v) {
    SetSfxVolume(v);
    if (sfx) sfx->SetVolume(sfxVolume());
}

void AudioManager::MusicOn(bool value) { ChangeMusicVolume(value ? 0.0f : kMusicUnmuted); }
void AudioManager::EffectOn(bool value) { ChangeSFXVolume(value ? 0.0f : kSfxUnmuted); }

// Unmuting here sets both volumes to 1, while MusicOn brings the music back at 0.5.
void AudioManager::Mute(bool value) {
    ChangeMusicVolume(value ? 0.0f : 1.0f);
    ChangeSFXVolume(value ? 0.0f : 1.0f);
}

bool AudioManager::IsMute() const { return musicVolume() == 0 && sfxVolume() == 0; }

// Real time, so that the window keeps closing while the game is paused.
Routine AudioManager::MixBufferRoutine() {
    float elapsed = 0;
    for (;;) {
        // The window runs on its own timer, not from each shot. With frames of 0.02 s, elapsed
        // reaches 0.06 after three passes and the fourth clears the buffer.
        if (elapsed >= mixBufferClearDelay) {
            mixBuffer.clear();
            elapsed = 0;
        }
        elapsed += Time::unscaledDeltaTime();
        co_await NextFrame{};
    }
}

// Out from 0.3 of the volume, then in from nothing to 0.3 and at once to the full volume; real
// time throughout, so a change of track is heard in the pause too.
Routine AudioManager::CrossFade(ClipRef to) {
    if (!music) co_return;
    float d = kFade;
    if (music->clip()) {
        while (d > 0) {
            // With a stored volume of 0.5 and a maximum of 1, the first step sets 0.3 * 0.5 =
            // 0.15.
            music->SetVolume(d * musicVolume() * music_volume_max);
            d -= Time::unscaledDeltaTime();
            co_await NextFrame{};
        }
    }
    music->SetClip(to);
    if (!to) {
        music->Stop();
        co_return;
    }
    d = 0;
    if (!music->isPlaying()) music->Play();
    while (d < kFade) {
        music->SetVolume(d * musicVolume() * music_volume_max);
        d += Time::unscaledDeltaTime();
        co_await NextFrame{};
    }
    music->SetVolume(musicVolume() * music_volume_max);
    music->loop = true;
}

// The buffer is static and outlives any one manager, so names left in it would still block
// effects.
void AudioManager::ResetToInitial() { mixBuffer.clear(); }

Json AudioManager::Dump() {
    Json record{{"mixBuffer", mixBuffer}, {"musicVolume", musicVolume()}, {"sfxVolume", sfxVolume()}};
    AudioManager* manager = HasInstance() ? Instance() : nullptr;
    record["currentTrack"] = manager && manager->currentTrack ? Json(*manager->currentTrack) : Json();
    return record;
}

}  // namespace mirello::GameTool
