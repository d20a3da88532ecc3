/*
 * Stores each level as two files of one name, a PNG with a pixel for each cell and a JSON file
 * with the roster. The picture decides whether a level exists: listing, the search for a free name
 * and deletion go by it, while a missing or malformed roster just reads as none. Grids come in
 * through ReadPicture, which List, Duplicate and Import share, and go out through Save. Failures
 * come back as results with a reason, or as an empty optional for a roster.
 */
#include "ui/construction/LevelShelf.hpp"

#include <algorithm>
#include <cctype>

#include "game/map/BlockPalette.hpp"
#include "platform/core/Json.hpp"
#include "platform/resources/Picture.hpp"
#include "platform/services/ServiceConfig.hpp"
#include "platform/storage/Files.hpp"

namespace fs = std::filesystem;

namespace mirello {
namespace {
constexpr size_t kMaxRosterBytes = 4096;
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The caller must make sure that four bytes follow from `at`. The cast keeps a byte above 127 from
// being sign-extended over the higher bits; bytes 0, 0, 0, 26 read as 26.
uint32_t BigEndian(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as a taken
    // name.
    return fs::exists(fs::symlink_status(p, ec));
}
}  // namespace

fs::path LevelShelf::Folder() { return ServiceConfig::DataFolder() / "levels"; }
fs::path LevelShelf::PictureOf(const std::string& name) { return Folder() / (name + ".png"); }
fs::path LevelShelf::RosterOf(const std::string& name) { return Folder() / (name + ".json"); }

bool LevelShelf::IsGoodName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameLength || name.front() == ' ' || name.back() == ' ') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '_';
    });
}

Result<LevelGrid> LevelShelf::ReadPicture(const fs::path& file) {
    auto bytes = ReadInputFile(file, kMaxPictureBytes);
    if (!bytes) return Fail(bytes.error());
    // A PNG opens with 8 signature bytes, then 8 for the first chunk's length and type, so the
    // width lies at 16 and the height at 20, and 24 bytes must be present before either is read.
    if (bytes->size() < 24 || !std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes->begin(),
                                          [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); }))
        return Fail("not a PNG picture");
    const uint32_t width = BigEndian(*bytes, 16), height = BigEndian(*bytes, 20);
    // The size in the header is tested before decoding, so a small file that declares a huge
    // picture costs no decoding work.
    if (width != static_cast<uint32_t>(level::kFieldSize) || height != static_cast<uint32_t>(level::kFieldSize))
        return Fail("the picture is " + std::to_string(width) + " x " + std::to_string(height) + ", not " +
                    std::to_string(level::kFieldSize) + " x " + std::to_string(level::kFieldSize));
    auto picture = Picture::DecodePng(bytes->data(), bytes->size(), level::kFieldSize, level::kFieldSize);
    if (!picture || picture->Width() != level::kFieldSize || picture->Height() != level::kFieldSize)
        return Fail("the picture is damaged");
    auto pixel = [&picture](int x, int y) { return picture->GetPixel(x, y); };
    if (!ValidateColours(picture->Width(), picture->Height(), pixel).empty())
        return Fail("the picture has colours that are not blocks");
    return CodesOfPicture(picture->Width(), picture->Height(), pixel);
}

std::vector<LevelShelf::Entry> LevelShelf::List() {
    std::vector<Entry> entries;
    std::error_code ec;
    // Given an error code, the iterator of a folder that is missing or cannot be opened equals the
    // end, so the list comes back empty instead of an exception being thrown.
    for (const auto& item : fs::directory_iterator(Folder(), ec)) {
        const fs::path& p = item.path();
        if (p.extension() != ".png") continue;
        Entry e;
        e.name = p.stem().string();
        if (!IsGoodName(e.name)) continue;  // not one of ours: the editor could not name it back
        if (auto grid = ReadPicture(p)) {
            e.readable = true;
            e.grid = std::move(*grid);
            e.playable = CheckLevel(e.grid).empty();
        } else {
            e.problem = grid.error();
        }
        entries.push_back(std::move(e));
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

std::optional<LevelShelf::Roster> LevelShelf::ReadRoster(const std::string& name) {
    if (!IsGoodName(name)) return std::nullopt;
    auto text = ReadInputFile(RosterOf(name), kMaxRosterBytes);
    if (!text) return std::nullopt;
    // With exceptions turned off, malformed text gives a discarded value, which then fails the
    // is_object test.
    Json json = Json::parse(*text, nullptr, false);
    if (!json.is_object() || !json.contains("roster") || !json["roster"].is_array() ||
        json["roster"].size() != static_cast<size_t>(LevelEditor::kRosterSize))
        return std::nullopt;
    Roster roster{};
    for (size_t i = 0; i < roster.size(); ++i) {
        const Json& kind = json["roster"][i];
        // One bad entry rejects the whole roster: 4 is out of range, and 1.0 parses as a
        // floating-point number.
        if (!kind.is_number_integer() || kind.get<int>() < 0 || kind.get<int>() >= LevelEditor::kEnemyKinds)
            return std::nullopt;
        roster[i] = kind.get<int>();
    }
    return roster;
}

Result<void> LevelShelf::Save(const std::string& name, const LevelGrid& grid, const Roster& roster) {
    if (!IsGoodName(name)) return Fail("not a name for a level");
    std::vector<Color32> topDown;
    // Grid row 0 is the bottom of the field but a picture's first row is its top, so rows go out
    // from 25 down to 0.
    for (int y = level::kFieldSize - 1; y >= 0; --y)
        for (int x = 0; x < level::kFieldSize; ++x) {
            const BlockKind* kind = FindBlockByCode(grid[static_cast<size_t>(y)][static_cast<size_t>(x)]);
            topDown.push_back(kind ? kind->colour : kBlockPalette[0].colour);
        }
    auto png = Picture::FromPixels(level::kFieldSize, level::kFieldSize, std::move(topDown)).EncodePng();
    if (!png) return Fail("the picture could not be made");
    std::error_code ec;
    fs::create_directories(Folder(), ec);
    Json json = {{"roster", roster}};
    if (auto written = WriteOutputFile(PictureOf(name), *png); !written) return written;
    return WriteOutputFile(RosterOf(name), json.dump() + "\n");
}

Result<void> LevelShelf::Rename(const std::string& from, const std::string& to) {
    if (!IsGoodName(from) || !IsGoodName(to)) return Fail("not a name for a level");
    // fs::rename can replace an existing file, so a taken name is refused beforehand. Renaming a
    // level to its own name fails here too.
    if (Exists(PictureOf(to))) return Fail("a level of that name is there already");
    std::error_code ec;
    fs::rename(PictureOf(from), PictureOf(to), ec);
    if (ec) return Fail(ec.message());
    if (Exists(RosterOf(from))) fs::rename(RosterOf(from), RosterOf(to), ec);
    return {};
}

std::string LevelShelf::FreeName(const std::string& base) {
    // Four characters are held back for a space and up to three digits, 20 + 4 = 24. If "arena"
    // and "arena 2" exist, the result is "arena 3".
    std::string stem = base.substr(0, kMaxNameLength - 4);
    if (!Exists(PictureOf(stem))) return stem;
    for (int n = 2;; ++n) {
        std::string name = stem + " " + std::to_string(n);
        if (!Exists(PictureOf(name))) return name;
    }
}

Result<std::string> LevelShelf::Duplicate(const std::string& name) {
    if (!IsGoodName(name)) return Fail("not a name for a level");
    auto grid = ReadPicture(PictureOf(name));
    if (!grid) return Fail(grid.error());
    Roster roster = ReadRoster(name).value_or(LevelEditor().roster());
    std::string copy = FreeName(name);
    if (auto saved = Save(copy, *grid, roster); !saved) return Fail(saved.error());
    return copy;
}

Result<void> LevelShelf::Delete(const std::string& name) {
    if (!IsGoodName(name)) return Fail("not a name for a level");
    std::error_code ec;
    // remove returns false without an error when the file was not there, so `ec` tells that case
    // from a real failure.
    if (!fs::remove(PictureOf(name), ec)) return Fail(ec ? ec.message() : "no such level");
    fs::remove(RosterOf(name), ec);
    return {};
}

Result<std::string> LevelShelf::Import(const fs::path& file) {
    auto grid = ReadPicture(file);
    if (!grid) return Fail(grid.error());
    // Characters that a level name cannot hold are dropped: "my.map(1)" becomes "mymap1", and a
    // name with nothing left falls back to a fixed word.
    std::string base;
    for (char c : file.stem().string())
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ' ') base += c;
    while (!base.empty() && base.front() == ' ') base.erase(base.begin());
    if (base.empty()) base = "imported";
    std::string name = FreeName(base.substr(0, kMaxNameLength - 4));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (auto saved = Save(name, *grid, LevelEditor().roster()); !saved) return Fail(saved.error());
    return name;
}

}  // namespace mirello
