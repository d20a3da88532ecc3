/*
 * Connects the game to the operating system: it opens web addresses, names the player's language,
 * derives a device id, and reaches the clipboard, the pictures folder, vibration and quitting. On
 * the desktop the answers come from environment variables, files under /etc and the home folder,
 * SDL and a spawned xdg-open; in an Emscripten build several of them come from the browser page
 * instead. Replaceable hooks and a fallback clipboard sit in one shared state behind a mutex, and
 * a hook is copied out under the lock and called after it is released. The device id rests on the
 * SHA-256 and HMAC code at the top.
 */
#include "platform/services/OsBridge.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Printable.hpp"
#include "platform/input/Input.hpp"
#include "platform/net/WebClient.hpp"
#include "platform/storage/Settings.hpp"
#ifdef __EMSCRIPTEN__
#include "platform/web/Page.hpp"
#endif

// POSIX leaves it to the program to declare environ. OpenUrl passes it on so that the opener runs
// with the game's own environment.
extern char** environ;

namespace mirello {
namespace {

namespace fs = std::filesystem;

// The mutex guards both hooks and the clipboard string. It is not recursive, so no hook may be
// called while it is held: a hook that came back into OsBridge could deadlock.
struct BridgeState {
    std::mutex mutex;
    OsBridge::OpenHook openHook;
    OsBridge::InstalledHook installedHook;
    std::string clipboard;  // when SDL's video system is not running
};

// The static's initialisation is thread-safe, so the first call may come from any thread.
BridgeState& State() {
    static BridgeState* state = new BridgeState;  // never freed: a hook may be read at exit
    return *state;
}

// SHA-256 (FIPS 180-4), for the keyed hash of the machine id.
class Sha256 {
public:
    // Takes input in pieces of any size: bytes gather in block_, and each full 64 is folded into
    // h_ at once, so between calls fill_ stays below 64.
    void Add(const uint8_t* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            block_[fill_++] = data[i];
            if (fill_ == 64) Compress();
        }
        length_ += size;
    }
    void Add(std::string_view text) { Add(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }
    // Pads the message and gives the digest. It feeds the padding through Add and so changes the
    // state: an object gives one digest and is then used up.
    std::array<uint8_t, 32> Finish() {
        // Taken before the padding, because Add counts the padding bytes into length_ too.
        const uint64_t bits = length_ * 8;
        const uint8_t one = 0x80, zero = 0;
        // The padding is one 0x80 byte, then zeros up to byte 56, which leaves 8 bytes for the
        // length. With 3 bytes of message, 52 zeros follow the 0x80. With 60, three zeros fill the
        // block, Compress sets fill_ back to 0, and 56 more zeros start a second block.
        Add(&one, 1);
        while (fill_ != 56) Add(&zero, 1);
        // The bit count goes in highest byte first; for a 3-byte message it is 24, so seven zero
        // bytes and then 0x18. The eighth byte fills the block and triggers the last Compress.
        for (int i = 7; i >= 0; --i) {
            const uint8_t b = static_cast<uint8_t>(bits >> (i * 8));
            Add(&b, 1);
        }
        std::array<uint8_t, 32> out{};
        // Each word is written highest byte first, whatever the machine's byte order: 0x6a09e667
        // would give 6a, 09, e6, 67.
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 4; ++j) out[i * 4 + j] = static_cast<uint8_t>(h_[i] >> (24 - j * 8));
        return out;
    }

private:
    // n must be from 1 to 31: with 0 the left shift would be by 32, which is undefined for a
    // 32-bit value.
    static uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
    // Mixes the full block_ into h_ and empties it. Sums are meant to wrap modulo 2^32, which
    // unsigned arithmetic guarantees.
    void Compress() {
        static constexpr uint32_t k[64] = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
            0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
            0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
            0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
            0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
            0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
            0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
        uint32_t w[64];
        // Bytes are joined highest first, so 61 62 63 80 becomes 0x61626380 on any machine.
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t(block_[i * 4]) << 24 | uint32_t(block_[i * 4 + 1]) << 16 |
                   uint32_t(block_[i * 4 + 2]) << 8 | uint32_t(block_[i * 4 + 3]);
        // Stretches the 16 words of the block to 64, each made from four earlier ones, so the
        // order of the loop matters.
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6], h = h_[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            // The working values move down one place per round. The moves must run from h back to
            // a, since each reads a value the next one overwrites.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        const uint32_t add[8] = {a, b, c, d, e, f, g, h};
        // Added to the earlier hash, not stored over it, so that each block's result depends on
        // all the blocks before it.
        for (int i = 0; i < 8; ++i) h_[i] += add[i];
        fill_ = 0;
    }

    uint32_t h_[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    uint8_t block_[64] = {};
    size_t fill_ = 0;
    uint64_t length_ = 0;
};

// HMAC-SHA256 (RFC 2104) with a key of at most one block.
std::array<uint8_t, 32> HmacSha256(const std::vector<uint8_t>& key, std::string_view message) {
    uint8_t inner[64] = {}, outer[64] = {};
    // A key shorter than the block is filled up with zeros: the 16-byte machine id uses the first
    // 16 places, and the other 48 hold the bare pad values 0x36 and 0x5c.
    for (size_t i = 0; i < 64; ++i) {
        const uint8_t k = i < key.size() ? key[i] : 0;
        inner[i] = k ^ 0x36;
        outer[i] = k ^ 0x5c;
    }
    Sha256 in;
    in.Add(inner, 64);
    in.Add(message);
    const auto innerHash = in.Finish();
    Sha256 out;
    out.Add(outer, 64);
    out.Add(innerHash.data(), innerHash.size());
    return out.Finish();
}

// The key of this game's device ids: changing it gives every machine a new id.
constexpr std::string_view kDeviceIdApp = "mirello.device-id.1";

// Gives -1 for anything but a hex digit, which DeviceIdFrom takes as a malformed id.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decides whether an address may go to a hook, the browser or xdg-open. Spaces, control characters
// and DEL refuse it before IsWebUrl is asked. Reading the characters as unsigned keeps bytes from
// 0x80 up from turning negative and being caught by the first test.
bool SafeToHandOn(std::string_view url) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return IsWebUrl(url);
}

// HOME comes first, then the user database; either counts only as an absolute path. An empty path
// means that no home is known, and callers must check for it.
fs::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir == '/') return pw->pw_dir;
    return {};
}

// The value of one XDG_..._DIR line: "$HOME/rest" or an absolute path, in double quotes.
std::optional<fs::path> UserDirFromLine(std::string_view line, std::string_view name, const fs::path& home) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // The name must be followed directly by =" (checked next), so a commented-out line or a longer
    // name that begins the same gives nothing.
    if (line.substr(0, name.size()) != name) return std::nullopt;
    line.remove_prefix(name.size());
    if (line.substr(0, 2) != "=\"") return std::nullopt;
    line.remove_prefix(2);
    const size_t end = line.find('"');
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view value = line.substr(0, end);
    std::string path;
    if (value.substr(0, 5) == "$HOME") {
        if (home.empty()) return std::nullopt;
        // With home /home/ann, "$HOME/Images" becomes /home/ann/Images.
        path = home.string() + std::string(value.substr(5));
    } else {
        path = std::string(value);
    }
    if (path.empty() || path.front() != '/') return std::nullopt;
    fs::path result = fs::path(path).lexically_normal();
    // Both spellings are compared because normalising keeps a trailing slash: "$HOME" gives
    // /home/ann but "$HOME/" gives /home/ann/.
    if (result == home.lexically_normal() || result.string() == home.lexically_normal().string() + "/")
        return std::nullopt;  // set to the home folder itself: the folder is turned off
    return result;
}

}  // namespace

// True means that the address was handed over, not that a page appeared: the opener's exit status
// is never looked at.
bool OsBridge::OpenUrl(std::string_view url) {
    if (!SafeToHandOn(url)) {
        Log::Warning("not opening \"" + Printable(url, 200) + "\": only http and https addresses open");
        return false;
    }
    // An owned copy, because argv needs a terminated string and a string_view promises none.
    const std::string address(url);
    OpenHook hook;
    {
        std::lock_guard lock(State().mutex);
        hook = State().openHook;
    }
    if (hook) {
        hook(address);
        return true;
    }
#ifdef __EMSCRIPTEN__
    return page::OpenInNewTab(address);
#endif
    // The program is started directly with an argument list, not through a shell, so characters
    // such as & and ; in the address have no special meaning.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener's chatter must not mix with what the game writes to its standard output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns the error number itself, so the message is made from
    // error and not from errno.
    const int error = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        Log::Warning("cannot start xdg-open: " + std::string(std::strerror(error)));
        return false;
    }
    // Reaped off the main thread, so the opener never lingers as a zombie.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait, so EINTR tries again. The pid is captured by value
        // because the detached thread outlives this call.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    Log::Debug("opened " + address);
    return true;
}

void OsBridge::SetOpenHook(OpenHook hook) {
    std::lock_guard lock(State().mutex);
    State().openHook = std::move(hook);
}

std::string OsBridge::LanguageName(std::string_view locale) {
    // Everything from the first separator on is cut off: "pt_BR.UTF-8" leaves "pt". Without a
    // separator end is npos and the whole text is the code.
    const size_t end = locale.find_first_of("_.@");
    std::string code(locale.substr(0, end));
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"af", "Afrikaans"},     {"ar", "Arabic"},     {"eu", "Basque"},        {"be", "Belarusian"},
        {"bg", "Bulgarian"},     {"ca", "Catalan"},    {"cs", "Czech"},         {"da", "Danish"},
        {"nl", "Dutch"},         {"en", "English"},    {"et", "Estonian"},      {"fo", "Faroese"},
        {"fi", "Finnish"},       {"fr", "French"},     {"de", "German"},        {"el", "Greek"},
        {"he", "Hebrew"},        {"iw", "Hebrew"},     {"hu", "Hungarian"},     {"is", "Icelandic"},
        {"id", "Indonesian"},    {"in", "Indonesian"}, {"it", "Italian"},       {"ja", "Japanese"},
        {"ko", "Korean"},        {"lv", "Latvian"},    {"lt", "Lithuanian"},    {"nb", "Norwegian"},
        {"nn", "Norwegian"},     {"no", "Norwegian"},  {"pl", "Polish"},        {"pt", "Portuguese"},
        {"ro", "Romanian"},      {"ru", "Russian"},    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"},
        {"bs", "SerboCroatian"}, {"sk", "Slovak"},     {"sl", "Slovenian"},     {"es", "Spanish"},
        {"sv", "Swedish"},       {"th", "Thai"},       {"tr", "Turkish"},       {"uk", "Ukrainian"},
        {"vi", "Vietnamese"},    {"hi", "Hindi"}};
    // Chinese is the one language whose region counts: "zh_TW.UTF-8" gives region "tw" and so
    // ChineseTraditional, while "zh_CN" and plain "zh" give Chinese.
    if (code == "zh") {
        // Taiwan, Hong Kong and the traditional script write traditional Chinese; the rest simplified.
        std::string region(end == std::string_view::npos || locale[end] != '_' ? std::string_view()
                                                                               : locale.substr(end + 1));
        region = region.substr(0, region.find_first_of("_.@"));
        for (char& c : region) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return region == "tw" || region == "hk" || region == "hant" ? "ChineseTraditional" : "Chinese";
    }
    for (const auto& [c, name] : kNames)
        if (code == c) return std::string(name);
    return "Unknown";
}

std::string OsBridge::SystemLanguage() {
#ifdef __EMSCRIPTEN__
    return LanguageName(page::BrowserLocale());
#endif
    const char* locale = nullptr;
    // The first variable that is set and not empty wins, in the order of precedence POSIX gives
    // them.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) {
            locale = value;
            break;
        }
    if (!locale) return "Unknown";
    // As gettext: LANGUAGE's list of preferences comes first, unless the locale is the plain C one,
    // and its first language with a name here answers.
    const std::string_view base(locale);
    const bool plain = base == "C" || base == "POSIX" || base.starts_with("C.");
    if (const char* preferred = std::getenv("LANGUAGE"); preferred && *preferred && !plain) {
        std::string_view list = preferred;
        // With "xx:de:en", xx has no name here and is passed over, and de answers German. Empty
        // entries are passed over in the same way; if none has a name, the locale itself decides
        // below.
        while (!list.empty()) {
            const auto colon = list.find(':');
            const std::string name = LanguageName(list.substr(0, colon));
            if (name != "Unknown") return name;
            if (colon == std::string_view::npos) break;
            list.remove_prefix(colon + 1);
        }
    }
    return LanguageName(locale);
}

// Turns the machine id into 32 hex digits, the same on every run as long as the file and
// kDeviceIdApp stay the same. The raw id is only the HMAC key and is not returned. A missing file,
// a first line that is not 32 characters long or a character that is not hex gives an empty
// string.
std::string OsBridge::DeviceIdFrom(const fs::path& machineIdFile) {
    std::ifstream in(machineIdFile);
    std::string text;
    if (!in || !std::getline(in, text) || text.size() != 32) return {};
    std::vector<uint8_t> id;
    for (size_t i = 0; i < 32; i += 2) {
        const int hi = HexValue(text[i]), lo = HexValue(text[i + 1]);
        if (hi < 0 || lo < 0) return {};
        // Two digits make a byte: "ab" is 10 * 16 + 11 = 171.
        id.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    const auto mac = HmacSha256(id, kDeviceIdApp);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // Only the first 16 of the 32 MAC bytes are used, which keeps the result as long as a machine
    // id.
    for (size_t i = 0; i < 16; ++i) {
        out += kHex[mac[i] >> 4];
        out += kHex[mac[i] & 15];
    }
    return out;
}

// The second file is read only when the first gives no valid id; empty when neither does.
std::string OsBridge::DeviceId() {
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"})
        if (std::string id = DeviceIdFrom(file); !id.empty()) return id;
    return {};
}

std::string OsBridge::ClipboardText() {
#ifdef __EMSCRIPTEN__
    return page::Clipboard();
#endif
    // SDL's clipboard needs its video system. Without it, as in a headless run, the text lives in
    // the shared state and is seen by this process only.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        std::string text;
        if (char* clip = SDL_GetClipboardText()) {
            text = clip;
            // SDL allocated the text, so SDL must free it, after the copy is made.
            SDL_free(clip);
        }
        return text;
    }
    std::lock_guard lock(State().mutex);
    return State().clipboard;
}

bool OsBridge::SetClipboardText(std::string_view text) {
#ifdef __EMSCRIPTEN__
    page::SetClipboard(text);
    return true;
#endif
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        if (SDL_SetClipboardText(std::string(text).c_str()) == 0) return true;
        Log::Warning(std::string("cannot set the clipboard: ") + SDL_GetError());
        return false;
    }
    std::lock_guard lock(State().mutex);
    State().clipboard = std::string(text);
    return true;
}

// In the browser this starts a download. On the desktop the file is already where the player can
// reach it, so the answer is just whether it exists as a regular file; the error_code form reports
// failure as false instead of throwing.
bool OsBridge::OfferFile(const fs::path& file) {
#ifdef __EMSCRIPTEN__
    return page::OfferDownload(file, file.filename().string());
#else
    std::error_code ec;
    return fs::is_regular_file(file, ec);
#endif
}

fs::path OsBridge::PicturesFolder() {
#ifdef __EMSCRIPTEN__
    // What is saved here is handed to the browser's downloads (OfferFile).
    return "/Downloads";
#endif
    const fs::path home = HomeFolder();
    fs::path config;
    // A relative XDG_CONFIG_HOME is ignored and ~/.config used instead. With neither, config stays
    // empty and the settings file is not looked for.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        config = xdg;
    else if (!home.empty())
        config = home / ".config";
    if (!config.empty()) {
        std::ifstream in(config / "user-dirs.dirs");
        std::string line;
        std::optional<fs::path> found;
        // The last line naming the folder wins, as when the file is read by a shell.
        while (std::getline(in, line))
            if (auto dir = UserDirFromLine(line, "XDG_PICTURES_DIR", home)) found = std::move(dir);
        if (found) return *found;
    }
    // Reached when the file is missing or names no usable folder. The result may be empty, when
    // there is no home either, and the folder is not created here.
    return home.empty() ? fs::path() : home / "Pictures";
}

void OsBridge::Vibrate(int milliseconds) {
    Log::Debug("vibrate " + std::to_string(milliseconds) + " ms");
    Input::Vibrate(milliseconds);
}

void OsBridge::Quit() {
    Log::Debug("quit asked");
    // Without a running engine there is nothing to stop, and the call does nothing more than log.
    if (Engine* engine = Engine::CurrentOrNull()) engine->RequestQuit();
}

std::string OsBridge::InstallReferrer() { return Settings::GetString(kInstallReferrerKey); }

void OsBridge::SetInstalledHook(InstalledHook hook) {
    std::lock_guard lock(State().mutex);
    State().installedHook = std::move(hook);
}

void OsBridge::ResetForTests() {
    // Declared before the lock on purpose: locals are destroyed in reverse order, so the mutex is
    // released first and the old hooks go after it.
    OpenHook open;
    InstalledHook installed;  // both let go outside the lock: they may hold a test's state
    std::lock_guard lock(State().mutex);
    open = std::exchange(State().openHook, {});
    installed = std::exchange(State().installedHook, {});
    State().clipboard.clear();
}

// Without a hook the answer is always false. The hook is copied out first, as in OpenUrl, so it
// runs with the mutex free and stays alive even if another thread replaces it meanwhile.
bool OsBridge::IsAppInstalled(std::string_view packageId) {
    InstalledHook hook;
    {
        std::lock_guard lock(State().mutex);
        hook = State().installedHook;
    }
    if (hook) return hook(packageId);
    Log::Debug("no installed apps on a desktop: " + std::string(packageId));
    return false;
}

}  // namespace mirello
