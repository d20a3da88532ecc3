#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace mirello {

class Resources;

// A sound loaded from a WAV file: what a source plays. Clips are loaded once per name and shared;
// a missing or unreadable file gives an empty clip (length 0) that plays nothing.
class AudioClip {
public:
    // "Sounds/bullet_fire" reads Sounds/bullet_fire.wav from the game's resource roots.
    static std::shared_ptr<const AudioClip> Load(std::string_view name);
    static std::shared_ptr<const AudioClip> Load(std::string_view name, const Resources& resources);
    // Forgets every loaded clip; sources keep the clips they hold.
    static void ClearCache();

    const std::string& name() const { return name_; }
    double length() const { return length_; }  // seconds
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }  // samples per second
    long samples() const { return samples_; }     // per channel
    bool empty() const { return samples_ <= 0; }
    // The file the clip was read from; empty when none was found.
    const std::filesystem::path& file() const { return file_; }

    // Reads a WAV file's format and length; an empty clip when it cannot.
    static std::shared_ptr<const AudioClip> FromFile(std::string name, const std::filesystem::path& file);

private:
    std::string name_;
    std::filesystem::path file_;
    double length_ = 0;
    int channels_ = 0;
    int frequency_ = 0;
    long samples_ = 0;
};

using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace mirello
