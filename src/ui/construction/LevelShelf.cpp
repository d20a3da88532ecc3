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

uint32_t BigEndian(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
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

std::optional<LevelGrid> LevelShelf::ReadPicture(const fs::path& file, std::string* why) {
    std::string error;
    auto bytes = ReadInputFile(file, kMaxPictureBytes, &error);
    if (!bytes) {
        *why = error;
        return std::nullopt;
    }
    if (bytes->size() < 24 || !std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes->begin(),
                                          [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); })) {
        *why = "not a PNG picture";
        return std::nullopt;
    }
    const uint32_t width = BigEndian(*bytes, 16), height = BigEndian(*bytes, 20);
    if (width != static_cast<uint32_t>(level::kFieldSize) || height != static_cast<uint32_t>(level::kFieldSize)) {
        *why = "the picture is " + std::to_string(width) + " x " + std::to_string(height) + ", not " +
               std::to_string(level::kFieldSize) + " x " + std::to_string(level::kFieldSize);
        return std::nullopt;
    }
    auto picture = Picture::DecodePng(bytes->data(), bytes->size(), level::kFieldSize, level::kFieldSize);
    if (!picture || picture->Width() != level::kFieldSize || picture->Height() != level::kFieldSize) {
        *why = "the picture is damaged";
        return std::nullopt;
    }
    auto pixel = [&picture](int x, int y) { return picture->GetPixel(x, y); };
    if (!ValidateColours(picture->Width(), picture->Height(), pixel).empty()) {
        *why = "the picture has colours that are not blocks";
        return std::nullopt;
    }
    return CodesOfPicture(picture->Width(), picture->Height(), pixel);
}

std::vector<LevelShelf::Entry> LevelShelf::List() {
    std::vector<Entry> entries;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(Folder(), ec)) {
        const fs::path& p = item.path();
        if (p.extension() != ".png") continue;
        Entry e;
        e.name = p.stem().string();
        if (!IsGoodName(e.name)) continue;  // not one of ours: the editor could not name it back
        if (auto grid = ReadPicture(p, &e.problem)) {
            e.readable = true;
            e.grid = std::move(*grid);
            e.playable = CheckLevel(e.grid).empty();
        }
        entries.push_back(std::move(e));
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

std::optional<LevelShelf::Roster> LevelShelf::ReadRoster(const std::string& name) {
    if (!IsGoodName(name)) return std::nullopt;
    std::string error;
    auto text = ReadInputFile(RosterOf(name), kMaxRosterBytes, &error);
    if (!text) return std::nullopt;
    Json json = Json::parse(*text, nullptr, false);
    if (!json.is_object() || !json.contains("roster") || !json["roster"].is_array() ||
        json["roster"].size() != static_cast<size_t>(LevelEditor::kRosterSize))
        return std::nullopt;
    Roster roster{};
    for (size_t i = 0; i < roster.size(); ++i) {
        const Json& kind = json["roster"][i];
        if (!kind.is_number_integer() || kind.get<int>() < 0 || kind.get<int>() >= LevelEditor::kEnemyKinds)
            return std::nullopt;
        roster[i] = kind.get<int>();
    }
    return roster;
}

bool LevelShelf::Save(const std::string& name, const LevelGrid& grid, const Roster& roster, std::string* why) {
    if (!IsGoodName(name)) {
        *why = "not a name for a level";
        return false;
    }
    std::vector<Color32> topDown;
    for (int y = level::kFieldSize - 1; y >= 0; --y)
        for (int x = 0; x < level::kFieldSize; ++x) {
            const BlockKind* kind = FindBlockByCode(grid[static_cast<size_t>(y)][static_cast<size_t>(x)]);
            topDown.push_back(kind ? kind->colour : kBlockPalette[0].colour);
        }
    auto png = Picture::FromPixels(level::kFieldSize, level::kFieldSize, std::move(topDown)).EncodePng();
    if (!png) {
        *why = "the picture could not be made";
        return false;
    }
    std::error_code ec;
    fs::create_directories(Folder(), ec);
    Json json = {{"roster", roster}};
    return WriteOutputFile(PictureOf(name), *png, why) && WriteOutputFile(RosterOf(name), json.dump() + "\n", why);
}

bool LevelShelf::Rename(const std::string& from, const std::string& to, std::string* why) {
    if (!IsGoodName(from) || !IsGoodName(to)) {
        *why = "not a name for a level";
        return false;
    }
    if (Exists(PictureOf(to))) {
        *why = "a level of that name is there already";
        return false;
    }
    std::error_code ec;
    fs::rename(PictureOf(from), PictureOf(to), ec);
    if (ec) {
        *why = ec.message();
        return false;
    }
    if (Exists(RosterOf(from))) fs::rename(RosterOf(from), RosterOf(to), ec);
    return true;
}

std::string LevelShelf::FreeName(const std::string& base) {
    std::string stem = base.substr(0, kMaxNameLength - 4);
    if (!Exists(PictureOf(stem))) return stem;
    for (int n = 2;; ++n) {
        std::string name = stem + " " + std::to_string(n);
        if (!Exists(PictureOf(name))) return name;
    }
}

std::optional<std::string> LevelShelf::Duplicate(const std::string& name, std::string* why) {
    if (!IsGoodName(name)) {
        *why = "not a name for a level";
        return std::nullopt;
    }
    auto grid = ReadPicture(PictureOf(name), why);
    if (!grid) return std::nullopt;
    Roster roster = ReadRoster(name).value_or(LevelEditor().roster());
    std::string copy = FreeName(name);
    if (!Save(copy, *grid, roster, why)) return std::nullopt;
    return copy;
}

bool LevelShelf::Delete(const std::string& name, std::string* why) {
    if (!IsGoodName(name)) {
        *why = "not a name for a level";
        return false;
    }
    std::error_code ec;
    if (!fs::remove(PictureOf(name), ec)) {
        *why = ec ? ec.message() : "no such level";
        return false;
    }
    fs::remove(RosterOf(name), ec);
    return true;
}

std::optional<std::string> LevelShelf::Import(const fs::path& file, std::string* why) {
    auto grid = ReadPicture(file, why);
    if (!grid) return std::nullopt;
    std::string base;
    for (char c : file.stem().string())
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ' ') base += c;
    while (!base.empty() && base.front() == ' ') base.erase(base.begin());
    if (base.empty()) base = "imported";
    std::string name = FreeName(base.substr(0, kMaxNameLength - 4));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (!Save(name, *grid, LevelEditor().roster(), why)) return std::nullopt;
    return name;
}

}  // namespace mirello
