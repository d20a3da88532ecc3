/*
 * Connects the game to the browser tab it runs in: frame loop, clock, local storage, new tabs,
 * language, clipboard and downloads. The EM_JS blocks do the work in JavaScript, and the C++
 * functions around them convert paths and strings. Text returned from JavaScript is allocated
 * there with _malloc and released by the C++ caller with free. Files go into local storage as
 * base64 under a key made from their path, so KeepFile and RestoreFile must be given the same path
 * to find the same entry.
 */
#include "platform/web/Page.hpp"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

namespace mirello::page {
namespace {

// Holds the frame callback for the whole run, because emscripten_set_main_loop takes a plain
// function pointer, which cannot carry captured state.
std::function<void()>& Frame() {
    static std::function<void()> frame;
    return frame;
}

void OneFrame() {
    if (Frame()) Frame()();
}

// Where a file's bytes are kept in the browser's storage.
std::string StorageKey(const std::filesystem::path& file) { return "mirello:file:" + file.string(); }

// The last text given to SetClipboard. Clipboard() answers from this copy at once, while the
// browser's own clipboard works asynchronously.
std::string clipboard;

}  // namespace

void RunLoop(std::function<void()> frame) {
    // Stored before the loop is set up: the last argument, 1, makes that call leave by a
    // JavaScript exception, so nothing after it would run.
    Frame() = std::move(frame);
    // 0 frames a second: the browser's animation frame paces the loop.
    emscripten_set_main_loop(OneFrame, 0, 1);
    std::abort();  // not reached: the call above never returns
}

void StopLoop() { emscripten_cancel_main_loop(); }

double NowMs() { return emscripten_get_now(); }

// clang-format off
EM_JS(char*, mirello_storage_get, (const char* key), {
    var text = null;
    try { text = window.localStorage.getItem(UTF8ToString(key)); } catch (e) {}
    if (text === null) return 0;
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// setItem throws when storage is full or blocked; that becomes 0, which KeepFile reports as false.
EM_JS(int, mirello_storage_set, (const char* key, const char* value), {
    try { window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value)); return 1; } catch (e) { return 0; }
});

// With noopener, window.open gives null even when the tab opens, so its result cannot tell
// success; 1 says that the call was made.
EM_JS(int, mirello_open_tab, (const char* url), {
    var w = window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    return 1;
});

// lengthBytesUTF8 leaves out the terminating zero, hence the extra byte.
EM_JS(char*, mirello_browser_language, (), {
    var text = (navigator.languages && navigator.languages[0]) || navigator.language || "";
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// A refusal can come later, through the promise, so it needs the catch handler as well as the try
// block.
EM_JS(void, mirello_clipboard_write, (const char* text), {
    var value = UTF8ToString(text);
    try { if (navigator.clipboard) navigator.clipboard.writeText(value).catch(function() {}); } catch (e) {}
});

EM_JS(int, mirello_download, (const char* file, const char* name), {
    try {
        var bytes = FS.readFile(UTF8ToString(file));
        var url = URL.createObjectURL(new Blob([bytes], {type: "image/png"}));
        var a = document.createElement("a");
        a.href = url;
        a.download = UTF8ToString(name);
        document.body.appendChild(a);
        a.click();
        a.remove();
        // The click merely starts the download, so the object URL must stay valid for a while
        // before its memory is released.
        setTimeout(function() { URL.revokeObjectURL(url); }, 10000);
        return 1;
    } catch (e) { return 0; }
});
// clang-format on

namespace {
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and writes them as four 6-bit digits: "Man" becomes "TWFu". The
// casts to unsigned char keep bytes above 127 from being sign-extended over their neighbours.
std::string ToBase64(const std::string& bytes) {
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += kBase64[v & 63];
    }
    // One or two bytes are left over. Their missing bits are zero and '=' fills the group: "M"
    // gives digits 19 and 16, so "TQ==", and "Ma" gives "TWE=".
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// False for text that is not base64 (a damaged or foreign entry): nothing is restored then.
bool FromBase64(const std::string& text, std::string* bytes) {
    // Decoded into a local, so the caller's bytes stay untouched when the text is refused.
    std::string out;
    unsigned v = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') break;
        // The length of 64 leaves out the table's terminating zero, so a zero character is refused
        // too.
        const char* at = std::char_traits<char>::find(kBase64, 64, c);
        if (!at) return false;
        // Older bits may shift out at the top, since just the lowest ones are still needed. For
        // "TQ==", 19 and 16 make 1232 in 12 bits; shifted right by 4 that is 77, "M", and the 4
        // spare bits are dropped.
        v = (v << 6) | static_cast<unsigned>(at - kBase64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((v >> bits) & 0xff);
        }
    }
    *bytes = std::move(out);
    return true;
}
}  // namespace

// Without an entry, or with one that does not decode, the file is left as it is; otherwise its
// whole content is replaced.
void RestoreFile(const std::filesystem::path& file) {
    char* text = mirello_storage_get(StorageKey(file).c_str());
    if (!text) return;
    std::string bytes;
    const bool ok = FromBase64(text, &bytes);
    std::free(text);
    if (!ok) return;
    // With an error code, a directory that cannot be created does not throw.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Base64 is needed because local storage holds text, and a zero byte in the raw content would end
// the string on its way to JavaScript. False when the file cannot be opened or the browser refuses
// the entry.
bool KeepFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return mirello_storage_set(StorageKey(file).c_str(), ToBase64(bytes).c_str()) == 1;
}

bool OpenInNewTab(std::string_view url) { return mirello_open_tab(std::string(url).c_str()) == 1; }

std::string BrowserLocale() {
    char* text = mirello_browser_language();
    std::string locale = text ? text : "";
    std::free(text);
    // "pt-BR" reads as the desktop's "pt_BR".
    for (char& c : locale)
        if (c == '-') c = '_';
    return locale;
}

void SetClipboard(std::string_view text) {
    // The copy also supplies the terminating zero that a string_view need not have.
    clipboard = std::string(text);
    mirello_clipboard_write(clipboard.c_str());
}

std::string Clipboard() { return clipboard; }

bool OfferDownload(const std::filesystem::path& file, const std::string& name) {
    return mirello_download(file.string().c_str(), name.c_str()) == 1;
}

}  // namespace mirello::page
