#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.hpp"

namespace mirello {

using VoiceId = uint64_t;

// Where voices are heard. The sources decide what plays, where and for how long; an output only
// follows their orders. Headless runs have none: the sources behave the same without one.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual std::string name() const = 0;
    // A voice becomes audible for the first time, from the start of the clip.
    virtual void Start(VoiceId voice, const ClipRef& clip, bool loop, float volume) = 0;
    // Held voices keep their place and are silent until released.
    virtual void Set(VoiceId voice, bool held, float volume) = 0;
    virtual void Stop(VoiceId voice) = 0;
};

// The sound device through SDL_mixer; none (with a warning) when no device can be opened.
std::unique_ptr<AudioOutput> OpenMixerOutput();

}  // namespace mirello
