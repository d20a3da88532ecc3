#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Singleton.hpp"

namespace mirello {
class AudioSource;
}

namespace mirello::GameTool {

struct MusicTrack {
    std::string name;
    ClipRef track;
};

struct Sound {
    std::string name;
    std::vector<ClipRef> clips;  // only the first is played
};

// The game's player of music and named effects. Its object carries two sound sources: the first
// plays the effects, the second the music. The volumes live in the settings store; a first run stores
// the unmuted volumes.
class AudioManager : public SingletonComponent<AudioManager> {
public:
    AudioSource* sfx = nullptr;
    AudioSource* music = nullptr;
    std::vector<MusicTrack> tracks;
    std::vector<Sound> sounds;
    float music_volume_max = 1;
    std::optional<std::string> currentTrack;

    // The effects started in the current window; an effect plays at most once per window.
    static inline std::vector<std::string> mixBuffer;
    static constexpr float mixBufferClearDelay = 0.05f;
    // What the music and effects switches give when turned back on.
    static constexpr float kMusicUnmuted = 0.5f;
    static constexpr float kSfxUnmuted = 1.0f;

    static float musicVolume();
    static void SetMusicVolume(float v);
    static float sfxVolume();
    static void SetSfxVolume(float v);

    const Sound* GetSoundByName(const std::string& name) const;
    void Shot(const std::string& clip);
    void PlayMusic(const std::string& trackName);
    void ChangeMusicVolume(float v);
    void ChangeSFXVolume(float v);
    // True means muted, as the mute toggles show it.
    void MusicOn(bool value);
    void EffectOn(bool value);
    void Mute(bool value);
    bool IsMute() const;

    void Awake() override;

    static void ResetToInitial();
    // The buffer, the stored volumes and, while a manager exists, its track.
    static Json Dump();

private:
    Routine MixBufferRoutine();
    Routine CrossFade(ClipRef to);
};

}  // namespace mirello::GameTool
