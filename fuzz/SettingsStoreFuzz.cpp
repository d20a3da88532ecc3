// The settings store under a stream of operations on one file in a memory-backed folder: sets of
// every kind, deletes, delete-all, reopens, wrong bytes written into the file and the file cut
// short. The store must never crash, must always go on writing to a file, and every value it
// acknowledged must read back after a reopen unless damage came in between (a wrong byte, a cut,
// or a file it moved aside as damaged).
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/storage/SettingsStore.hpp"

namespace {

namespace fs = std::filesystem;
using mirello::SettingsStore;

// Stops the run on a broken promise, naming the line that states it.
void Require(bool holds, int line = __builtin_LINE()) {
    if (holds) return;
    std::fprintf(stderr, "requirement at line %d of %s does not hold\n", line, __FILE__);
    std::abort();
}

// The keys an input works on: some of the game's own, and some that are hard on a store.
const std::string kKeys[] = {"HiScore",
                             "Music Volume",
                             "lastBonus",
                             "it's",
                             "",
                             std::string("nul\0key", 7),
                             "x'); DROP TABLE settings; --",
                             "ShowTime campaign-7"};
constexpr size_t kKeyCount = std::size(kKeys);

// What the file must give back for one key.
struct Expected {
    enum class State { Absent, Present, Unknown } state = State::Absent;
    int kind = 0;  // 0 integer, 1 float, 2 text
    int32_t number = 0;
    float real = 0;
    std::string text;
};
using Model = Expected[kKeyCount];

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Done() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint32_t Word() {
        uint32_t out = 0;
        for (int i = 0; i < 4; ++i) out = (out << 8) | Byte();
        return out;
    }
    std::string Text() {
        size_t length = Byte() % 96;
        if (length > size_ - std::min(at_, size_)) length = size_ - std::min(at_, size_);
        std::string out(reinterpret_cast<const char*>(data_ + at_), length);
        at_ += length;
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

fs::path g_folder;
fs::path g_file;
// Healthy store files made at start-up, with the values of their model keys.
struct Seed {
    std::string bytes;
    Model values;
};
Seed g_seeds[2];

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void ClearFolder() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(g_folder, ec)) fs::remove_all(entry.path(), ec);
}

size_t DamagedCopies() {
    size_t count = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(g_folder, ec)) {
        const std::string name = entry.path().filename().string();
        const bool companion = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
        if (name.find(".damaged-") != std::string::npos && !companion) ++count;
    }
    return count;
}

void Set(Expected& slot, int kind, int32_t number, float real, std::string text) {
    slot = {Expected::State::Present, kind, number, real, std::move(text)};
}

bool SameFloat(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// The store as it reads now, for one key.
Expected Observe(const SettingsStore& store, const std::string& key) {
    Expected seen;
    if (!store.HasKey(key)) return seen;
    // A fallback no stored value of the other kinds can equal tells the kind apart.
    const int32_t number = store.GetInt(key, 0);
    if (number != 0 || store.GetInt(key, 1) == 0) {
        Set(seen, 0, number, 0, {});
        return seen;
    }
    const float real = store.GetFloat(key, 0.0f);
    if (real != 0.0f || store.GetFloat(key, 1.0f) != 1.0f) {
        Set(seen, 1, 0, real, {});
        return seen;
    }
    Set(seen, 2, 0, 0, store.GetString(key, "\x01"));
    return seen;
}

// After a reopen: every acknowledged value is there, every acknowledged deletion stays deleted,
// and the keys whose fate damage made unknown take what the file now says.
void CheckReopened(const SettingsStore& store, Model& model) {
    for (size_t k = 0; k < kKeyCount; ++k) {
        const Expected seen = Observe(store, kKeys[k]);
        Expected& want = model[k];
        switch (want.state) {
            case Expected::State::Absent: Require(seen.state == Expected::State::Absent); break;
            case Expected::State::Present:
                Require(seen.state == Expected::State::Present && seen.kind == want.kind);
                Require(want.kind != 0 || seen.number == want.number);
                Require(want.kind != 1 || SameFloat(seen.real, want.real));
                Require(want.kind != 2 || seen.text == want.text);
                break;
            case Expected::State::Unknown: want = seen; break;
        }
    }
}

void Forget(Model& model) {
    for (auto& slot : model) slot.state = Expected::State::Unknown;
}

void Corrupt(Reader& in) {
    const uint32_t offset = in.Word();
    const auto bits = static_cast<char>(in.Byte() | 1);
    std::error_code ec;
    const auto size = fs::file_size(g_file, ec);
    if (ec || size == 0) return;
    std::fstream io(g_file, std::ios::binary | std::ios::in | std::ios::out);
    io.seekg(static_cast<std::streamoff>(offset % size));
    char byte = 0;
    io.get(byte);
    io.seekp(static_cast<std::streamoff>(offset % size));
    io.put(static_cast<char>(byte ^ bits));
}

// Cuts the file short, as a full disk or a crash of the file system might.
void Truncate(Reader& in) {
    const uint32_t length = in.Word();
    std::error_code ec;
    const auto size = fs::file_size(g_file, ec);
    if (!ec && size > 0) fs::resize_file(g_file, length % size, ec);
}

void MakeSeed(Seed& seed, int fillers) {
    ClearFolder();
    {
        SettingsStore store;
        Require(store.Open(g_file));
        store.SetInt(kKeys[0], 20000);
        Set(seed.values[0], 0, 20000, 0, {});
        store.SetFloat(kKeys[1], 0.7f);
        Set(seed.values[1], 1, 0, 0.7f, {});
        store.SetString(kKeys[2], "3");
        Set(seed.values[2], 2, 0, 0, "3");
        store.SetString(kKeys[5], std::string(40, '\0'));
        Set(seed.values[5], 2, 0, 0, std::string(40, '\0'));
        // Keys outside the model: enough of them gives the table and its index inner pages.
        for (int i = 0; i < fillers; ++i) store.SetString("filler " + std::to_string(i), std::string(150, 'f'));
    }
    seed.bytes = ReadAll(g_file);
    ClearFolder();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // MIRELLO_FUZZ_LOG=1 shows the store's log, to read what a crashing input went through.
    if (!std::getenv("MIRELLO_FUZZ_LOG")) mirello::Log::SetConsoleEnabled(false);
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
    g_folder = base / ("mirello-fuzz-store-" + std::to_string(getpid()));
    fs::create_directories(g_folder, ec);
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(g_folder, ignored);
    });
    g_file = g_folder / SettingsStore::kFileName;
    MakeSeed(g_seeds[0], 0);
    MakeSeed(g_seeds[1], 300);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in(data, size);
    ClearFolder();
    Model model;
    if (const int start = in.Byte() % 3; start > 0) {
        const Seed& seed = g_seeds[start - 1];
        std::ofstream(g_file, std::ios::binary)
            .write(seed.bytes.data(), static_cast<std::streamsize>(seed.bytes.size()));
        for (size_t k = 0; k < kKeyCount; ++k) model[k] = seed.values[k];
    }

    SettingsStore store;
    Require(store.Open(g_file));
    CheckReopened(store, model);
    size_t damaged = DamagedCopies();

    for (int step = 0; step < 48 && !in.Done(); ++step) {
        const uint8_t op = in.Byte() % 9;
        const size_t k = in.Byte() % kKeyCount;
        const std::string& key = kKeys[k];
        Expected next = model[k];
        bool reopened = false;
        switch (op) {
            case 0: {
                const auto value = static_cast<int32_t>(in.Word());
                store.SetInt(key, value);
                Require(store.GetInt(key, value ^ 1) == value);
                Set(next, 0, value, 0, {});
                break;
            }
            case 1: {
                const float value = std::bit_cast<float>(in.Word());
                store.SetFloat(key, value);
                Require(SameFloat(store.GetFloat(key, 1.5f), value));
                Set(next, 1, 0, value, {});
                break;
            }
            case 2: {
                const std::string value = in.Text();
                store.SetString(key, value);
                Require(store.GetString(key, "\x01") == value);
                Set(next, 2, 0, 0, value);
                break;
            }
            case 3:
                store.DeleteKey(key);
                Require(!store.HasKey(key));
                next.state = Expected::State::Absent;
                break;
            case 4:
                store.DeleteAll();
                Require(store.Dump().empty());
                for (auto& slot : model) slot.state = Expected::State::Absent;
                next.state = Expected::State::Absent;
                break;
            case 5:
                store.Close();
                Require(store.Open(g_file));
                reopened = true;
                break;
            case 6:
                Corrupt(in);
                Forget(model);
                next = model[k];
                break;
            case 7:
            case 8:
                store.Close();
                if (op == 7)
                    Corrupt(in);
                else
                    Truncate(in);
                Forget(model);
                next = model[k];
                Require(store.Open(g_file));
                reopened = true;
                break;
        }
        // It goes on writing to a file, whatever the file went through, and nothing is left waiting.
        Require(store.IsPersistent());
        Require(!store.HasPendingWrites());
        if (const size_t now = DamagedCopies(); now != damaged) {
            damaged = now;
            Forget(model);
            if (op == 4) {
                for (auto& slot : model) slot.state = Expected::State::Absent;
            }
        }
        if (reopened)
            CheckReopened(store, model);
        else
            model[k] = next;
    }
    store.Close();
    Require(store.Open(g_file));
    if (DamagedCopies() != damaged) Forget(model);
    CheckReopened(store, model);
    return 0;
}
