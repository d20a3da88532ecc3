#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/map/LevelValidator.hpp"
#include "platform/core/Result.hpp"
#include "ui/construction/LevelEditor.hpp"

namespace mirello {

// The player's own levels: level pictures in the data folder's levels/ (the shipped format, so
// the level tools read them), each with its roster in a JSON file of the same name beside it.
class LevelShelf {
public:
    using Roster = std::array<int, LevelEditor::kRosterSize>;

    struct Entry {
        std::string name;
        bool readable = false;
        std::string problem;  // why it cannot be read
        LevelGrid grid;
        bool playable = false;
    };

    // Picture files larger than this are refused before they are read.
    static constexpr size_t kMaxPictureBytes = 256 * 1024;
    static constexpr size_t kMaxNameLength = 24;

    // Under the data folder the run was given.
    static std::filesystem::path Folder();

    // Letters, digits, spaces, '-' and '_', not starting with a space or a dot: a name never
    // reaches outside the folder.
    static bool IsGoodName(const std::string& name);
    // Every picture in the folder, by name; those that cannot be read say why.
    static std::vector<Entry> List();
    // A picture file read as the game reads a level, refused with the reason when it is not a
    // 26 x 26 picture of the block catalogue's colours.
    static Result<LevelGrid> ReadPicture(const std::filesystem::path& file);
    static std::optional<Roster> ReadRoster(const std::string& name);

    // Each says why when it could not.
    static Result<void> Save(const std::string& name, const LevelGrid& grid, const Roster& roster);
    static Result<void> Rename(const std::string& from, const std::string& to);
    // A copy under a free name ("name 2", "name 3", ...); the new name.
    static Result<std::string> Duplicate(const std::string& name);
    static Result<void> Delete(const std::string& name);
    // A picture from anywhere, checked, then saved under its file's name (made good); the name.
    static Result<std::string> Import(const std::filesystem::path& file);
    // A name no level has yet: base, "base 2", ...
    static std::string FreeName(const std::string& base);

    static std::filesystem::path PictureOf(const std::string& name);
    static std::filesystem::path RosterOf(const std::string& name);
};

}  // namespace mirello
