/*
 * Picks an open SDL_ttf font that can draw a given text at a given pixel size. ForText opens the
 * asked family, decodes the text to code points and checks each for a glyph, turning to the CJK
 * family when one is lacking. Both go through Open, which keeps one cache from family to file and
 * one from file and size to font. Failures are cached as well, so a missing font is not searched
 * for again on every draw. The fonts handed out stay owned by the Fonts object and close with it.
 */
#include "platform/render/Fonts.hpp"

#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <set>

#include "platform/core/Log.hpp"

#if defined(__SANITIZE_ADDRESS__)
// fontconfig loses a block while it parses the system's configuration, once per process; it is not
// ours to free, and the leak checker would fail every run that draws a text.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace mirello {
namespace {
void LogOnce(const std::string& line) {
    static std::set<std::string> said;
    // insert reports whether the line is new; the set lasts as long as the process, so all Fonts
    // objects share it.
    if (said.insert(line).second) Log::Warning(line);
}
}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = c;
        if (c >= 0x80) {
            if ((c >> 5) == 6) {
                extra = 1, cp = c & 0x1f;
            } else if ((c >> 4) == 14) {
                extra = 2, cp = c & 0x0f;
            } else if ((c >> 3) == 30) {
                extra = 3, cp = c & 0x07;
            } else {
                extra = -1;
            }
        }
        bool bad = extra < 0 || i + extra >= s.size();
        for (int k = 1; !bad && k <= extra; ++k) {
            unsigned char n = static_cast<unsigned char>(s[i + k]);
            if ((n >> 6) != 2) bad = true;
            // Each continuation byte adds six bits: E4 B8 AD starts as 4, becomes 0x138, then
            // 0x4E2D.
            cp = (cp << 6) | (n & 0x3f);
        }
        if (bad) {
            // Only the first byte is given up, so what follows is decoded afresh: E4 41 42 gives
            // U+FFFD, A, B.
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

Fonts::Fonts() {
    // SDL_ttf counts its users, so every Fonts starts and stops it once.
    ok_ = TTF_Init() == 0;
    if (!ok_) Log::Error(std::string("text: SDL_ttf cannot start: ") + TTF_GetError());
}

Fonts::~Fonts() {
    // Fonts must close before TTF_Quit shuts the library down; a null entry is a remembered
    // failure.
    for (auto& [key, font] : open_)
        if (font) TTF_CloseFont(font);
    if (ok_) TTF_Quit();
}

std::optional<std::string> Fonts::FindFile(const std::string& family) {
#ifdef __EMSCRIPTEN__
    // The page packs the two families it draws with; any other family is the default one.
    return std::string(family == kCjkFamily ? "/fonts/wqy-microhei.ttc" : "/fonts/DejaVuSans.ttf");
#else
    if (!FcInit()) return std::nullopt;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) return std::nullopt;
    // FcFontMatch expects a pattern that has been through both substitutions.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::optional<std::string> file;
    if (match) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        // The path belongs to the match, so it is copied into file before this frees it.
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
#endif
}

TTF_Font* Fonts::Open(const std::string& family, int pixelSize, std::string* fileOut) {
    auto fileIt = files_.find(family);
    if (fileIt == files_.end()) fileIt = files_.emplace(family, FindFile(family)).first;
    if (!fileIt->second) {
        LogOnce("text: no font file for " + family);
        return nullptr;
    }
    const std::string& file = *fileIt->second;
    if (fileOut) *fileOut = file;
    // Keyed by file rather than family, so families that resolve to the same file share one font.
    auto key = std::make_pair(file, pixelSize);
    auto it = open_.find(key);
    if (it != open_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) LogOnce("text: cannot open " + file + ": " + TTF_GetError());
    open_[key] = font;
    return font;
}

TTF_Font* Fonts::ForText(std::string_view text, const std::string& family, int pixelSize, std::string* fileOut) {
    if (!ok_ || pixelSize <= 0) return nullptr;
    TTF_Font* first = Open(family.empty() ? kDefaultFamily : family, pixelSize, fileOut);
    auto showsAll = [&](TTF_Font* font) {
        // Control characters such as a line break need no glyph and must not force the fallback.
        for (char32_t cp : DecodeUtf8(text))
            if (cp >= 0x20 && !TTF_GlyphIsProvided32(font, cp)) return false;
        return true;
    };
    if (first && showsAll(first)) return first;
    // Kept apart from fileOut, which must go on naming the first font's file unless the fallback
    // is chosen.
    std::string cjkFile;
    TTF_Font* cjk = Open(kCjkFamily, pixelSize, &cjkFile);
    // With no first font the CJK one is taken unchecked; when neither shows the whole text, the
    // first stays.
    if (cjk && (!first || showsAll(cjk))) {
        if (fileOut) *fileOut = cjkFile;
        return cjk;
    }
    return first;
}

}  // namespace mirello
