// The data folder's remote-config.json as anything could have left it: the bytes are written to
// the file and a service is started on it, which reads it the way every start of the game does;
// then each stored value is read as the ads configuration record and as the more-games catalogue,
// the two texts the game takes from it. Nothing may crash or throw; a store that is used gives
// back exactly the values its text holds; one that is not used is moved aside whole and leaves
// nothing active.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include "platform/core/Log.hpp"
#include "platform/services/RemoteConfig.hpp"
#include "services/ads/API.hpp"
#include "services/ads/ApiInfor.hpp"
#include "services/moregames/MoregameInfor.hpp"

namespace {
namespace fs = std::filesystem;

void Require(bool holds, int line = __builtin_LINE()) {
    if (holds) return;
    std::fprintf(stderr, "requirement at line %d of %s does not hold\n", line, __FILE__);
    std::abort();
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// One folder for the whole run, emptied after every input.
const fs::path& Folder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "mirello-fuzz-store-XXXXXX").string();
        Require(mkdtemp(pattern.data()) != nullptr);
        return fs::path(pattern);
    }();
    return folder;
}

void ReadValue(const std::string& value) {
    const std::string text = mirello::CorrectString(value);
    if (auto record = mirello::ApiInfor::Parse(text); !record) Require(!record.error().empty());
    if (auto games = mirello::MoregameInfors::Parse(text); !games) Require(!games.error().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        if (!std::getenv("MIRELLO_FUZZ_LOG")) mirello::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const fs::path store = Folder() / mirello::RemoteConfig::kStoreFileName;
    { std::ofstream(store, std::ios::binary) << bytes; }

    const auto parsed = mirello::RemoteConfig::ParseStore(bytes);
    const bool usable = parsed.ok();
    Require(usable || !parsed.error().empty());
    const mirello::RemoteConfig::Stored expected = parsed.value_or(mirello::RemoteConfig::Stored{});
    {
        // No address: the service only reads its store, as an offline start does.
        mirello::RemoteConfig service({.address = "", .storeFile = store, .timeoutSeconds = 1, .maxBytes = 256u << 10});
        std::error_code ec;
        const bool kept = fs::is_regular_file(store, ec);
        size_t aside = 0;
        for (const auto& entry : fs::directory_iterator(Folder())) {
            if (entry.path() == store) continue;
            ++aside;
            Require(ReadAll(entry.path()) == bytes);
        }
        // Usable text the size bound refuses is moved aside too.
        Require(kept != (aside == 1));
        Require(!kept || usable);
        if (kept) {
            Require(service.Info().throttledEndTime == expected.throttledEndTime);
            for (const auto& [key, value] : expected.active) {
                Require(service.GetString(key) == value);
                ReadValue(value);
            }
        } else {
            Require(service.Info().throttledEndTime == 0);
            if (usable)
                for (const auto& [key, value] : expected.active) Require(service.GetString(key).empty());
        }
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Folder())) fs::remove(entry.path(), ec);
    return 0;
}
