/*
 * Turns rendered float samples into a complete little-endian WAV image in memory, then puts it on
 * disk. The byte helpers append to one growing vector, so the order of calls in the encoder is the
 * file layout. The writer encodes before it opens anything, and reports the failures it detects as
 * exceptions.
 */
#include "sfx/Wav.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace mirello::sfx {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t((v >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

}  // namespace

std::vector<uint8_t> EncodeWav(const Audio& audio) {
    const uint32_t channels = uint32_t(audio.channels);
    // frames() rounds down, so a trailing partial frame is dropped: 5 stereo samples give 2 frames
    // and 8 bytes.
    const uint32_t dataBytes = uint32_t(audio.frames() * channels * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: 4 bytes for WAVE, 24 for the fmt chunk, 8 for the data
    // header, then the samples.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // integer PCM
    Put16(out, channels);
    Put32(out, uint32_t(audio.sampleRate));
    Put32(out, uint32_t(audio.sampleRate) * channels * 2);
    Put16(out, channels * 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (size_t i = 0; i < audio.frames() * channels; ++i) {
        const long v = std::clamp(std::lround(double(audio.samples[i]) * 32767.0), -32768L, 32767L);
        Put16(out, uint32_t(uint16_t(int16_t(v))));
    }
    return out;
}

void WriteWav(const std::filesystem::path& path, const Audio& audio) {
    const std::vector<uint8_t> bytes = EncodeWav(audio);
    std::filesystem::path tmp = path;
    tmp += ".part";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) throw std::runtime_error(path.string() + ": cannot write");
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closing flushes buffered bytes, so a full disk may show only here; the check has to come
        // after it.
        f.close();
        if (!f) {
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            throw std::runtime_error(path.string() + ": write failed");
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        // Kept first, because remove() overwrites ec.
        const std::string why = ec.message();
        std::filesystem::remove(tmp, ec);
        throw std::runtime_error(path.string() + ": cannot replace: " + why);
    }
}

}  // namespace mirello::sfx
