#pragma once
#include <memory>
#include <vector>

#include "platform/audio/AudioOutput.hpp"
#include "platform/core/Json.hpp"

namespace mirello {

class AudioSource;

// Drives every sound source once per frame from the engine's frame start, holds the listener's
// state and the output. One lives with each engine, made on first use; headless unless the
// game asked for the device.
class AudioSystem {
public:
    AudioSystem() = default;
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem& Current();
    static AudioSystem* Find();  // none until the first sound, listener setting or dump
    // Whether to open the sound device; headless when false (the default). With an engine
    // running it also makes the system, which is best done at start-up, outside the frame hooks
    // (making it adds a frame-start hook). A running system switches at once; sounds that were
    // playing start over on the new output.
    static void UseDevice(bool device);
    static bool deviceWanted();
    // Every source with its clip, play state, position, volume and loop, plus the listener.
    static Json Dump();

    // One frame of dt real seconds; the engine's frame start calls it.
    void Update(double dt);

    float listenerVolume() const { return listenerVolume_; }
    void SetListenerVolume(float volume);
    bool listenerPause() const { return listenerPause_; }
    void SetListenerPause(bool pause);
    // The mixer's own pause, under the engine's hold: every source stands, those that ignore the
    // listener's pause too, and the listener's state is left as the game set it.
    bool hold() const { return hold_; }
    void SetHold(bool hold);

    AudioOutput* output() const { return output_.get(); }
    // Replaces the output (none: silent); sounds in progress are started again on the new one.
    void SetOutput(std::unique_ptr<AudioOutput> output);
    const std::vector<AudioSource*>& sources() const { return sources_; }

private:
    friend class AudioSource;
    std::vector<AudioSource*> sources_;
    std::unique_ptr<AudioOutput> output_;
    float listenerVolume_ = 1;
    bool listenerPause_ = false;
    bool hold_ = false;
    double lastRealTime_ = 0;
    bool attached_ = false;  // driven by an engine's frame start
    VoiceId nextVoice_ = 1;
    std::weak_ptr<AudioSystem> self_;

    void Register(AudioSource* source);
    void Unregister(AudioSource* source);
    void EmitAll();
};

// The ears of the game: a master volume over every source and a pause for all of them.
struct AudioListener {
    static float volume();
    static void SetVolume(float volume);  // kept within 0..1
    // Holds every source except those that ignore the listener's pause; un-pausing resumes
    // them where they were.
    static bool pause();
    static void SetPause(bool pause);
};

}  // namespace mirello
