#pragma once
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/resources/Picture.hpp"

namespace mirello {

// Resources loaded by name at run time, such as "Levels/12" or "Localisation/Russian.xml".
// A name is a relative path with '/' between parts; it is looked up in each search root in turn
// and the first root holding a matching file answers. Names that could leave the roots (absolute,
// "..", "." or empty parts, backslashes) are refused, since names may come from outside input.
// Missing, unreadable or damaged files read as none; the caller decides what to log.
class Resources {
public:
    // Search roots: $MIRELLO_ASSETS (a ':'-separated list) when set, then the installed data
    // folder beside the executable's (../share/mirello); for a program of the build tree without
    // one, the generated assets of the build, then the source assets.
    Resources();

    static std::vector<std::filesystem::path> DefaultRoots();
    // The executable at <prefix>/bin/ finds its data in <prefix>/share/mirello.
    static constexpr const char* kInstalledDataDir = "share/mirello";
    // Whether the roots hold the game's own data (its texts and its sprites): without them there
    // is nothing to show.
    bool HasGameData() const;
    void SetRoots(std::vector<std::filesystem::path> roots);
    std::vector<std::filesystem::path> Roots() const;

    // "Levels/12" reads Levels/12.png; a name with an extension is used as given. Pictures are
    // kept after their first load and shared between callers.
    std::optional<Picture> LoadPicture(std::string_view name);
    // Width and height of the picture LoadPicture would load, from the file's header alone (or
    // from the kept picture); none when no PNG file answers to the name.
    std::optional<std::pair<int, int>> PictureSize(std::string_view name) const;
    // "Localisation/English" tries .xml, .txt, .json and then the bare name in each root;
    // "Localisation/Russian.xml" is used as given. The bytes come back unchanged.
    std::optional<std::string> LoadText(std::string_view name) const;

    // The file a name resolves to in the roots, if any (candidate extensions tried in order).
    std::optional<std::filesystem::path> Locate(std::string_view name,
                                                const std::vector<std::string>& extensions) const;

    void ClearCache();
    static bool IsSafeName(std::string_view name);

    // Text resources above this size are refused rather than read into memory.
    static constexpr size_t kMaxTextBytes = 64u << 20;

private:
    mutable std::mutex mutex_;
    std::vector<std::filesystem::path> roots_;
    std::map<std::string, Picture, std::less<>> pictures_;
};

}  // namespace mirello
