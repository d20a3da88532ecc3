/*
 * Plays voices through SDL_mixer, each on a channel of its own. OpenMixerOutput brings up the SDL
 * audio subsystem and then the mixer, and returns null if either fails; the object it makes closes
 * both again when destroyed. Start records the voice in a table indexed by channel, where 0 means
 * free, and Set and Stop look the channel up there and ignore a voice that has none.
 */
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/audio/AudioOutput.hpp"
#include "platform/core/Log.hpp"

namespace mirello {
namespace {

constexpr int kFrequency = 44100;
constexpr int kFirstChannels = 32;
constexpr int kMoreChannels = 16;

class MixerOutput : public AudioOutput {
public:
    MixerOutput() { owners_.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), 0); }

    ~MixerOutput() override {
        // Playback stops before the chunks it reads are freed, and the mixer closes before its
        // subsystem quits. Failed loads sit in the map as null, hence the check.
        Mix_HaltChannel(-1);
        for (auto& [clip, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::string name() const override { return "device"; }

    void Start(VoiceId voice, const ClipRef& clip, bool loop, float volume) override {
        Mix_Chunk* chunk = ChunkOf(clip);
        if (!chunk) return;
        // A voice that already has a channel starts over on it instead of taking a second one.
        int channel = Channel(voice);
        if (channel < 0) channel = FreeChannel();
        if (channel < 0) return;
        owners_[static_cast<size_t>(channel)] = voice;
        Mix_Volume(channel, Level(volume));
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
            Log::Warning(std::string("sound ") + clip->name() + " could not start: " + Mix_GetError());
            // Given back at once, or the channel would stay taken by a voice that is not sounding.
            owners_[static_cast<size_t>(channel)] = 0;
            return;
        }
        if (Mix_Paused(channel)) Mix_Resume(channel);
    }

    void Set(VoiceId voice, bool held, float volume) override {
        const int channel = Channel(voice);
        if (channel < 0) return;
        Mix_Volume(channel, Level(volume));
        if (held && !Mix_Paused(channel))
            Mix_Pause(channel);
        else if (!held && Mix_Paused(channel))
            Mix_Resume(channel);
    }

    void Stop(VoiceId voice) override {
        const int channel = Channel(voice);
        if (channel < 0) return;
        Mix_HaltChannel(channel);
        owners_[static_cast<size_t>(channel)] = 0;
    }

private:
    // Channels belong to voices until the voice ends, even when the mixer finished the chunk a
    // little earlier, so a late stop can never cut off someone else's sound.
    std::vector<VoiceId> owners_;
    std::map<ClipRef, Mix_Chunk*> chunks_;

    // Scales to the mixer's whole-number range, where MIX_MAX_VOLUME is 128: 0.5 becomes 64, and
    // 1.7 is clamped to 1 and becomes 128.
    static int Level(float volume) {
        return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }

    int Channel(VoiceId voice) const {
        auto it = std::find(owners_.begin(), owners_.end(), voice);
        return it == owners_.end() ? -1 : static_cast<int>(it - owners_.begin());
    }

    // Takes the lowest free channel or grows the pool: with all 32 taken it asks for 48 and
    // returns 32, the first new index. If the mixer adds none, the result is -1 and Start drops
    // the sound.
    int FreeChannel() {
        auto it = std::find(owners_.begin(), owners_.end(), VoiceId{0});
        if (it != owners_.end()) return static_cast<int>(it - owners_.begin());
        const int had = static_cast<int>(owners_.size());
        const int now = Mix_AllocateChannels(had + kMoreChannels);
        if (now <= had) return -1;
        owners_.resize(static_cast<size_t>(now), 0);
        return had;
    }

    Mix_Chunk* ChunkOf(const ClipRef& clip) {
        if (!clip || clip->empty()) return nullptr;
        if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
        // Loading converts the sound to the opened device's format, so the device must be open by
        // now.
        Mix_Chunk* chunk = Mix_LoadWAV(clip->file().string().c_str());
        if (!chunk) Log::Warning("sound " + clip->name() + " could not be loaded: " + Mix_GetError());
        chunks_.emplace(clip, chunk);  // a failure is remembered too, and warned about once
        return chunk;
    }
};

}  // namespace

std::unique_ptr<AudioOutput> OpenMixerOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("no sound device (") + SDL_GetError() + "); sounds run silent");
        return nullptr;
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning(std::string("the sound device did not open (") + Mix_GetError() + "); sounds run silent");
        // Not quit here: quitting waits out the nap of SDL's device watcher (up to a tenth of a
        // second) before the first frame. The idle subsystem goes with the process.
        return nullptr;
    }
    return std::make_unique<MixerOutput>();
}

}  // namespace mirello
