#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioOutput.hpp"
#include "platform/core/Component.hpp"

namespace mirello {

class AudioSystem;

// Plays clips on its object: one main sound (the clip, optionally looping) and any number of
// overlapping one-shots. Playback runs on the real clock, so a time scale of 0 does not stop it;
// the listener's pause and the source's own pause do. Disabling the component, or deactivating or
// destroying its object, stops everything it plays.
class AudioSource : public Component {
public:
    ~AudioSource() override;

    const ClipRef& clip() const { return clip_; }
    // Another clip stops the main sound (one-shots play on); Play starts the new one.
    void SetClip(ClipRef clip);
    float volume() const { return volume_; }
    void SetVolume(float volume);  // kept within 0..1

    float pitch = 1;  // authored, but playback speed stays 1: the mixer has no pitch control
    bool loop = false;
    bool playOnAwake = false;  // plays when the source first becomes active and whenever re-enabled
    bool ignoreListenerPause = false;
    bool mute = false;  // silent, but the sound runs on

    // Starts the clip from its beginning (also when paused or already playing).
    void Play();
    // Plays a clip once over whatever is playing, at volume × volumeScale; the clip field stays.
    void PlayOneShot(ClipRef clip, float volumeScale = 1);
    // Holds every sound of the source where it is; UnPause resumes them.
    void Pause();
    void UnPause();
    // Ends every sound of the source; the next Play starts from the beginning.
    void Stop();

    // The main sound is playing and not paused by Pause (the listener's pause does not count).
    bool isPlaying() const { return main_ && !main_->paused; }
    bool paused() const { return main_ && main_->paused; }
    // Playback position of the main sound in seconds; 0 when stopped.
    double time() const { return main_ ? main_->position : 0; }
    int oneShotsPlaying() const { return static_cast<int>(oneShots_.size()); }
    // Not advancing this frame: paused, or held by the listener's pause or the mixer's hold.
    bool held() const { return main_ && Held(*main_); }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    struct Voice {
        VoiceId id = 0;
        ClipRef clip;
        double position = 0;
        float scale = 1;
        bool paused = false;
        // What the output was last told, so it hears only of changes.
        bool started = false;
        bool startedLooping = false;
        bool heardHeld = false;
        float heardVolume = 0;
    };

    ClipRef clip_;
    float volume_ = 1;
    std::optional<Voice> main_;
    std::vector<Voice> oneShots_;
    std::weak_ptr<AudioSystem> system_;
    bool begun_ = false;

    AudioSystem& System();
    AudioSystem* SystemOrNull() const;
    bool Held(const Voice& voice) const;
    float VolumeOf(const Voice& voice) const;
    // The state machine: one frame of the real clock.
    void Advance(double dt);
    bool Step(Voice& voice, bool loops, double dt);
    void Emit(Voice& voice, bool loops);
    void EmitAll();
    void End(Voice& voice);
    void StopMain();
    void ForgetOutput();
};

}  // namespace mirello
