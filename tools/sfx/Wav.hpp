#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

#include "sfx/Synth.hpp"

namespace mirello::sfx {

// 16-bit PCM RIFF/WAVE, samples clipped to the 16-bit range.
std::vector<uint8_t> EncodeWav(const Audio& audio);

// Writes beside the target and renames over it, so a failed run never leaves a cut-off file
// that a later build would take as done. Throws std::runtime_error naming the path.
void WriteWav(const std::filesystem::path& path, const Audio& audio);

}  // namespace mirello::sfx
