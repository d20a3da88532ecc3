#include "platform/storage/Settings.hpp"

#include <system_error>

#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"

namespace mirello {
namespace {
SettingsStore& Instance() {
    static SettingsStore store;
    return store;
}
}  // namespace

bool Settings::Open(const std::filesystem::path& dataDir) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) Log::Warning("cannot create the data folder " + dataDir.string() + ": " + ec.message());
    Application::SetPersistentDataPath(dataDir);
    return Instance().Open(dataDir / SettingsStore::kFileName);
}

void Settings::Close() { Instance().Close(); }

// An unopened store keeps its values in memory, which is what unit tests of game code want.
SettingsStore& Settings::Store() { return Instance(); }

}  // namespace mirello
