/*
 * Finds the game's files by name in an ordered list of folders and reads them as pictures or text.
 * A name is first checked for safety, then Locate tries each root with the candidate extensions,
 * and the file found is decoded or read whole. Decoded pictures are kept by name, and PictureSize
 * looks among them before it opens a file. One mutex guards the roots and the kept pictures; disk
 * work is done outside it.
 */
#include "platform/resources/Resources.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/core/Log.hpp"

namespace mirello {
namespace {

namespace fs = std::filesystem;

std::string_view LastPart(std::string_view name) {
    const auto slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// Looking at the last part alone keeps a dot in a folder from counting: "v1.2/map" has no
// extension.
bool HasExtension(std::string_view name) { return fs::path(std::string(LastPart(name))).has_extension(); }

std::optional<fs::path> ExecutablePath() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return std::nullopt;
    return exe;
}

// Compares whole path parts, so /a/build2 is not inside /a/build. The file is inside when the
// folder's parts run out before the first difference.
bool IsInside(const fs::path& file, const fs::path& folder) {
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(file, ec), b = fs::weakly_canonical(folder, ec);
    auto [end, at] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
    return end == b.end();
}

}  // namespace

Resources::Resources() : roots_(DefaultRoots()) {}

std::vector<fs::path> Resources::DefaultRoots() {
    std::vector<fs::path> roots;
    if (const char* env = std::getenv("MIRELLO_ASSETS")) {
        std::string_view list = env;
        while (!list.empty()) {
            const auto colon = list.find(':');
            const std::string_view entry = list.substr(0, colon);
            // Empty entries are skipped: "a::b" gives two roots, a and b.
            if (!entry.empty()) roots.emplace_back(std::string(entry));
            if (colon == std::string_view::npos) break;
            list.remove_prefix(colon + 1);
        }
    }
    // An installed game keeps its data beside its own folder, wherever the prefix was moved. Only a
    // program run from the build tree itself reads the build's and the source's assets, so a copied
    // or installed game never quietly leans on a developer's tree.
    const auto exe = ExecutablePath();
    const fs::path installed = exe ? exe->parent_path().parent_path() / kInstalledDataDir : fs::path();
    std::error_code ec;
    const bool inBuildTree = exe && IsInside(*exe, MIRELLO_BUILD_DIR);
    // Outside the build tree the installed folder is the answer even when it does not exist;
    // inside, it must be a real folder to win. With the executable's path unknown, the two asset
    // folders below are used.
    if (exe && (!inBuildTree || fs::is_directory(installed, ec))) {
        roots.push_back(installed);
        return roots;
    }
    roots.emplace_back(MIRELLO_BUILD_ASSETS);
    roots.emplace_back(MIRELLO_SOURCE_ASSETS);
    return roots;
}

bool Resources::HasGameData() const {
    return Locate("Localisation/English", {".xml"}) && Locate("atlas/sprites", {".png"});
}

void Resources::SetRoots(std::vector<fs::path> roots) {
    std::lock_guard lock(mutex_);
    roots_ = std::move(roots);
    // The same name may now resolve to another file.
    pictures_.clear();
}

std::vector<fs::path> Resources::Roots() const {
    std::lock_guard lock(mutex_);
    return roots_;
}

bool Resources::IsSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    while (true) {
        const auto slash = name.find('/');
        const std::string_view part = name.substr(0, slash);
        // Each part is judged alone: "a/../b" fails at its second part, and "a/" at the empty one
        // after the slash.
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        name.remove_prefix(slash + 1);
    }
}

std::optional<fs::path> Resources::Locate(std::string_view name, const std::vector<std::string>& extensions) const {
    if (!IsSafeName(name)) return std::nullopt;
    // Works on a copy, so SetRoots may run during the search. Roots() takes `mutex_`, which is not
    // recursive, so Locate must not be called with it held.
    std::vector<fs::path> roots = Roots();
    for (const auto& root : roots) {
        // The root outranks the extension: a .txt in the first root beats a .xml in the second.
        for (const auto& extension : extensions) {
            fs::path candidate = root / (std::string(name) + extension);
            std::error_code ec;
            if (fs::is_regular_file(candidate, ec)) return candidate;
        }
    }
    return std::nullopt;
}

std::optional<Picture> Resources::LoadPicture(std::string_view name) {
    if (!IsSafeName(name)) return std::nullopt;
    {
        std::lock_guard lock(mutex_);
        // The key is the name as given, so "Levels/12" and "Levels/12.png" are kept separately.
        // Failures are not kept, and the next call tries the disk again.
        if (auto it = pictures_.find(name); it != pictures_.end()) return it->second;
    }
    const auto file = Locate(name, {HasExtension(name) ? "" : ".png"});
    if (!file) return std::nullopt;
    auto picture = Picture::LoadPng(*file);
    if (!picture) {
        Log::Debug("Resources: " + file->string() + " is not a readable PNG");
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    // Two threads may have loaded the same name meanwhile; the later one replaces the entry, and
    // pictures already handed out keep their own pixels.
    pictures_.insert_or_assign(std::string(name), *picture);
    return picture;
}

std::optional<std::pair<int, int>> Resources::PictureSize(std::string_view name) const {
    if (!IsSafeName(name)) return std::nullopt;
    {
        std::lock_guard lock(mutex_);
        if (auto it = pictures_.find(name); it != pictures_.end())
            return std::pair{it->second.Width(), it->second.Height()};
    }
    const auto file = Locate(name, {HasExtension(name) ? "" : ".png"});
    if (!file) return std::nullopt;
    return Picture::PngSize(*file);
}

std::optional<std::string> Resources::LoadText(std::string_view name) const {
    if (!IsSafeName(name)) return std::nullopt;
    const auto file = HasExtension(name) ? Locate(name, {""}) : Locate(name, {".xml", ".txt", ".json", ""});
    if (!file) return std::nullopt;
    std::error_code ec;
    const auto size = fs::file_size(*file, ec);
    // A file of exactly the limit, 67,108,864 bytes, is still read.
    if (ec || size > kMaxTextBytes) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(size, '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    if (static_cast<size_t>(in.gcount()) != size) return std::nullopt;
    return text;
}

void Resources::ClearCache() {
    std::lock_guard lock(mutex_);
    pictures_.clear();
}

}  // namespace mirello
