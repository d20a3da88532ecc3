#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace mirello {

// Font files found through fontconfig, and opened SDL_ttf fonts per (file, pixel size).
class Fonts {
public:
    static constexpr const char* kDefaultFamily = "DejaVu Sans";
    static constexpr const char* kCjkFamily = "WenQuanYi Micro Hei";

    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The file fontconfig matches for a family (it may pick a near family); none when it has nothing.
    static std::optional<std::string> FindFile(const std::string& family);

    // The font to draw a text with: the asked family (or the default one), or the CJK family when
    // the first cannot show every character of the text. Null when no font can be opened.
    TTF_Font* ForText(std::string_view text, const std::string& family, int pixelSize, std::string* fileOut);

    bool ok() const { return ok_; }

private:
    bool ok_ = false;
    std::map<std::string, std::optional<std::string>> files_;  // family -> file
    std::map<std::pair<std::string, int>, TTF_Font*> open_;

    TTF_Font* Open(const std::string& family, int pixelSize, std::string* fileOut);
};

// Code points of a UTF-8 text; malformed bytes read as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace mirello
