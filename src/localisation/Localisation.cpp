/*
 * Loads one language table and answers text lookups from it. The first lookup calls LoadLanguage,
 * which reads the current language's resource, turns to English when that gives no texts, and
 * keeps the entries in Strings. ReadResource checks the file size and logs problems, while
 * ReadLanguageTable does the parsing and reports problems in its result. The state is static, so a
 * later change of CurrentLanguage has no effect on the texts until LoadLanguage runs again or
 * ResetToInitial clears the loaded flag.
 */
#include "localisation/Localisation.hpp"

#include <array>
#include <filesystem>

#include "localisation/SystemLanguage.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Printable.hpp"
#include "platform/resources/Assets.hpp"

namespace mirello {
namespace {
// Indexed by the enum's numeric value, so the order must be that of Languages: Russian is 2 in
// both. The names also form the resource paths.
constexpr std::array<std::string_view, 42> kNames = {
    "Undefined",  "Unknown",   "Russian",    "Ukrainian", "Belarusian", "English",   "Italian",
    "Spanish",    "French",    "German",     "Polish",    "Czech",      "Chinese",   "Japanese",
    "Korean",     "Afrikaans", "Arabic",     "Basque",    "Bulgarian",  "Catalan",   "Danish",
    "Dutch",      "Estonian",  "Faroese",    "Finnish",   "Greek",      "Hebrew",    "Icelandic",
    "Indonesian", "Latvian",   "Lithuanian", "Norwegian", "Portuguese", "Romanian",  "Slovak",
    "Slovenian",  "Swedish",   "Thai",       "Turkish",   "Vietnamese", "Hungarian", "ChineseTraditional",
};
// Compares the array's size, 42, with the last member's value plus one, 41 + 1. Two swapped names
// would still pass, so the order has to be kept by hand.
static_assert(kNames.size() == static_cast<size_t>(Languages::ChineseTraditional) + 1);

// Has no extension, so ReadResource looks for it with .xml, .txt and .json as well as bare.
constexpr const char* kFallbackTable = "Localisation/English";

namespace fs = std::filesystem;

std::string TooLarge(uintmax_t size) {
    return "the table is " + std::to_string(size) + " bytes, over " + std::to_string(kMaxLanguageTableBytes >> 20) +
           " MiB, and is not read";
}

// The table's text under a resource name, read into a table; none when there is no such resource.
std::optional<LanguageTable> ReadResource(const std::string& resource) {
    // Looked at before it is read: a table too large to use is not brought into memory at all.
    const bool named = fs::path(resource).has_extension();  // the file LoadText below reads
    if (std::optional<fs::path> file = Assets().Locate(
            resource, named ? std::vector<std::string>{""} : std::vector<std::string>{".xml", ".txt", ".json", ""})) {
        std::error_code ec;
        // On failure file_size returns the largest uintmax_t, which would look like a huge file,
        // so ec is tested first. The text is then still tried through LoadText.
        if (const auto size = fs::file_size(*file, ec); !ec && size > kMaxLanguageTableBytes) {
            // A refused table is returned as present but not parsed, which lets LoadLanguage tell
            // it from a missing one. Its text is not kept in newbyLanguage.
            LanguageTable refused;
            refused.problems.push_back(TooLarge(size));
            Log::Warning("Localisation: " + resource + ": " + refused.problems.back());
            return refused;
        }
    }
    std::optional<std::string> text = Assets().LoadText(resource);
    if (!text) return std::nullopt;
    LanguageTable table = ReadLanguageTable(*text);
    for (const std::string& problem : table.problems) Log::Warning("Localisation: " + resource + ": " + problem);
    // Moved only after parsing, since ReadLanguageTable works on a view of this text. When English
    // is read after the current language, its text replaces the earlier one.
    Localisation::newbyLanguage = std::move(text);
    return table;
}

bool Usable(const std::optional<LanguageTable>& table) { return table && table->parsed && !table->strings.empty(); }
}  // namespace

std::string_view LanguageName(Languages language) {
    auto index = static_cast<size_t>(language);
    // A negative value becomes a huge index in the cast and so ends up at "Undefined" as well.
    return index < kNames.size() ? kNames[index] : std::string_view("Undefined");
}

// The match is exact, including case: "russian" gives none.
std::optional<Languages> LanguageFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Languages>(i);
    return std::nullopt;
}

const std::vector<Languages>& AllLanguages() {
    static const std::vector<Languages> all = [] {
        std::vector<Languages> out;
        for (size_t i = 0; i < kNames.size(); ++i) out.push_back(static_cast<Languages>(i));
        return out;
    }();
    return all;
}

LanguageTable ReadLanguageTable(std::string_view text) {
    LanguageTable table;
    if (text.size() > kMaxLanguageTableBytes) {
        table.problems.push_back(TooLarge(text.size()));
        return table;
    }
    Result<XmlDocument> document = XmlDocument::Parse(text);
    if (!document) {
        table.problems.push_back("not a table: " + document.error());
        return table;
    }
    // Set before the entries are read, so a well-formed table without entries counts as parsed;
    // Usable rejects it for having no strings.
    table.parsed = true;
    int index = 0;
    for (const XmlElement& entry : document->Root().Children()) {
        // Counts left-out elements too, so the number in a problem is the element's place under
        // the root, starting at 1.
        ++index;
        std::optional<std::string_view> name = entry.Attribute("name");
        if (!name) {
            table.problems.push_back("entry " + std::to_string(index) + " <" + std::string(entry.name()) +
                                     "> has no name and is left out");
            continue;
        }
        std::string shown = entry.InnerText();
        // The limit is in bytes, not characters: 4096 bytes are kept and 4097 are left out.
        if (shown.size() > kMaxLanguageTextBytes) {
            table.problems.push_back("entry " + std::to_string(index) + " \"" + Printable(*name) + "\" is " +
                                     std::to_string(shown.size()) + " bytes, over " +
                                     std::to_string(kMaxLanguageTextBytes >> 10) + " KiB, and is left out");
            continue;
        }
        // emplace leaves an existing entry alone. An oversized entry has already been skipped and
        // does not claim its name, so a later entry of that name can still be stored.
        if (!table.strings.emplace(std::string(*name), std::move(shown)).second)
            table.problems.push_back("entry " + std::to_string(index) + " repeats the name \"" + std::string(*name) +
                                     "\"; the first one stands");
    }
    return table;
}

void Localisation::DetectLanguage() { Log::Debug("DetectedLanguage"); }

void Localisation::LoadLanguage() {
    DetectLanguage();
    // Everything from an earlier load goes first, so a failed load cannot leave the previous
    // language's texts behind.
    LoadedLanguage.reset();
    Strings.clear();
    newbyLanguage.reset();
    Log::Debug("LoadLanguage");
    const std::string own = "Localisation/" + std::string(LanguageName(CurrentLanguage)) + ".xml";
    std::optional<LanguageTable> table = ReadResource(own);
    // A table that is there but gives nothing is as good as none: the English texts stand in.
    if (table && !Usable(table)) Log::Error("Localisation: " + own + " gives no texts; the English table stands in");
    if (!Usable(table) && CurrentLanguage != Languages::English) {
        std::optional<LanguageTable> english = ReadResource(kFallbackTable);
        if (english && !Usable(english)) Log::Error("Localisation: the English table gives no texts");
        // An English table that was found replaces the first one even when it is empty. If none
        // was found, the first result stays, so the error below means that neither resource was
        // there.
        if (english) table = std::move(english);
    }
    if (!table) Log::Error("Localisation: no language table found; every text reads \"Unknown string\"");
    if (table) Strings = std::move(table->strings);
    if (newbyLanguage) {
        if (auto document = XmlDocument::Parse(*newbyLanguage))
            LoadedLanguage = std::move(*document);
        else
            LoadedLanguage.reset();
    }
    // Set even when nothing was found, so later lookups answer kUnknown instead of searching for
    // the files again each time.
    LanguageLoaded = true;
}

Languages Localisation::GetCurrentLanguage() {
    if (!LanguageLoaded) LoadLanguage();
    return CurrentLanguage;
}

std::string Localisation::GetString(const std::string& SearchString) {
    if (!LanguageLoaded) LoadLanguage();
    auto found = Strings.find(SearchString);
    return found != Strings.end() ? found->second : kUnknown;
}

void Localisation::ResetToInitial() {
    CurrentLanguage = Languages::Undefined;
    Strings.clear();
    LoadedLanguage.reset();
    // Makes the next lookup load again. With the language back at Undefined, that load tries
    // "Localisation/Undefined.xml" and then the English table.
    LanguageLoaded = false;
    newbyLanguage.reset();
    SystemLanguage::overrideName.reset();
}

Json Localisation::Dump() {
    return {{"CurrentLanguage", LanguageName(CurrentLanguage)},
            {"LanguageLoaded", LanguageLoaded},
            {"entries", Strings.size()},
            {"lang", SystemLanguage::overrideName ? Json(*SystemLanguage::overrideName) : Json()}};
}

}  // namespace mirello
