/*
 * Finds sounds by name, measures them and keeps one shared clip per name. Load locates the file,
 * looks in the cache and calls FromFile when the cached clip does not fit; FromFile decodes the
 * WAV only to learn its channels, frequency and length, then frees the samples. A missing or
 * unreadable sound still gives a clip, with nothing measured.
 */
#include "platform/audio/AudioClip.hpp"

#include <SDL.h>

#include <map>
#include <mutex>

#include "platform/core/Log.hpp"
#include "platform/resources/Assets.hpp"

namespace mirello {
namespace {

// Guards gClips. Load holds it while decoding too, so two threads asking for the same new sound do
// not both read it.
std::mutex gMutex;
std::map<std::string, ClipRef, std::less<>> gClips;

// Looks at the last path part only, so a dot in a folder does not count: "set.1/shot" has no
// extension and is searched for with ".wav".
bool HasExtension(std::string_view name) {
    const auto slash = name.rfind('/');
    const auto last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    return std::filesystem::path(std::string(last)).has_extension();
}

}  // namespace

ClipRef AudioClip::FromFile(std::string name, const std::filesystem::path& file) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->file_ = file;
    SDL_AudioSpec format{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    // Decoding the whole file is the check that it is a WAV the mixer will take.
    if (!SDL_LoadWAV(file.string().c_str(), &format, &data, &bytes)) {
        Log::Warning("sound " + clip->name_ + ": " + file.string() + " is not a readable WAV (" + SDL_GetError() + ")");
        return clip;
    }
    // A frame is one sample for each channel: 16-bit stereo takes 2 * (16 / 8) = 4 bytes, so
    // 176400 bytes at 44100 Hz are 44100 frames, or 1 second.
    const int frameBytes = format.channels * (SDL_AUDIO_BITSIZE(format.format) / 8);
    if (frameBytes > 0 && format.freq > 0) {
        clip->channels_ = format.channels;
        clip->frequency_ = format.freq;
        clip->samples_ = static_cast<long>(bytes / static_cast<Uint32>(frameBytes));
        clip->length_ = static_cast<double>(clip->samples_) / format.freq;
    }
    SDL_FreeWAV(data);
    return clip;
}

ClipRef AudioClip::Load(std::string_view name) { return Load(name, Assets()); }

ClipRef AudioClip::Load(std::string_view name, const Resources& resources) {
    const auto file = resources.Locate(name, {HasExtension(name) ? "" : ".wav"});
    std::lock_guard lock(gMutex);
    // A sound not found before has an empty path and matches again while it is still missing, so
    // its warning is not repeated on each call.
    if (auto it = gClips.find(name); it != gClips.end()) {
        // The same name from other roots (another resource set) is another sound.
        if (it->second->file_ == (file ? *file : std::filesystem::path())) return it->second;
    }
    ClipRef clip;
    if (file) {
        clip = FromFile(std::string(name), *file);
    } else {
        Log::Warning("sound " + std::string(name) + " not found; it will play nothing");
        auto none = std::make_shared<AudioClip>();
        none->name_ = std::string(name);
        clip = std::move(none);
    }
    // Replaces a clip cached under this name from another file; those who hold the earlier ClipRef
    // keep that clip.
    gClips.insert_or_assign(std::string(name), clip);
    return clip;
}

void AudioClip::ClearCache() {
    std::lock_guard lock(gMutex);
    gClips.clear();
}

}  // namespace mirello
