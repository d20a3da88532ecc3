#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Json.hpp"
#include "platform/xml/Xml.hpp"

namespace mirello {

// The member's name is the name of its table: "Localisation/Russian.xml".
enum class Languages : int32_t {
    Undefined,
    Unknown,
    Russian,
    Ukrainian,
    Belarusian,
    English,
    Italian,
    Spanish,
    French,
    German,
    Polish,
    Czech,
    Chinese,
    Japanese,
    Korean,
    Afrikaans,
    Arabic,
    Basque,
    Bulgarian,
    Catalan,
    Danish,
    Dutch,
    Estonian,
    Faroese,
    Finnish,
    Greek,
    Hebrew,
    Icelandic,
    Indonesian,
    Latvian,
    Lithuanian,
    Norwegian,
    Portuguese,
    Romanian,
    Slovak,
    Slovenian,
    Swedish,
    Thai,
    Turkish,
    Vietnamese,
    Hungarian,
    ChineseTraditional,
};

// "Russian" for Languages::Russian; every member in declaration order.
std::string_view LanguageName(Languages language);
std::optional<Languages> LanguageFromName(std::string_view name);
const std::vector<Languages>& AllLanguages();

// What a language table gave: its entries and what was wrong with it.
struct LanguageTable {
    bool parsed = false;  // false: not well-formed XML, nothing was read
    std::map<std::string, std::string> strings;
    std::vector<std::string> problems;  // one line per entry left out, and the parse error
};

// Reads a table: every element under the root is an entry, its "name" attribute the entry's name
// and its inner text the entry's text. An element without a name is left out; of a name given
// twice the first entry stands; comments and processing instructions are passed over. A text over
// kMaxLanguageTextBytes is left out too, and a table over kMaxLanguageTableBytes is not read.
LanguageTable ReadLanguageTable(std::string_view text);

// Bounds of a table, as a level picture's size is bounded: a table from outside the shipped set
// must not be able to take the game's memory (a label keeps its text's glyphs and meshes).
constexpr size_t kMaxLanguageTextBytes = 4u << 10;
constexpr size_t kMaxLanguageTableBytes = 1u << 20;

// The one language table of the running app, read on the first lookup for the language chosen by
// then, and kept for the run.
class Localisation {
public:
    static inline Languages CurrentLanguage = Languages::Undefined;
    static inline std::map<std::string, std::string> Strings;
    static inline std::optional<XmlDocument> LoadedLanguage;
    static inline bool LanguageLoaded = false;
    // The text of the table that was read.
    static inline std::optional<std::string> newbyLanguage;

    static constexpr const char* kUnknown = "Unknown string";

    // The current language's table, or the English one when it has none or it cannot be read.
    static void LoadLanguage();
    static void DetectLanguage();
    static Languages GetCurrentLanguage();
    static std::string GetString(const std::string& SearchString);

    static void ResetToInitial();
    static Json Dump();
};

}  // namespace mirello
