/*
 * Carries the catalogue of games between its structs and two outside forms: JSON, written and
 * read, and spreadsheet rows, only read. The JSON functions of the list hand each entry to those
 * of the single game, so its key names stay in one pair of functions, while rows are read by
 * column position. Text that cannot be read as an object fails as a whole; a flaw inside one entry
 * costs at most that entry or its field.
 */
#include "services/moregames/MoregameInfor.hpp"

#include <algorithm>
#include <cctype>

#include "platform/core/Log.hpp"
#include "platform/services/RemoteConfig.hpp"

namespace mirello {

Json MoregameInfor::ToJson() const {
    return {{"GameName", GameName},
            {"IconLink", IconLink},
            {"GameLink", GameLink},
            {"FullLink", FullLink},
            {"Feature", Feature}};
}

MoregameInfor MoregameInfor::FromJson(const Json& j) {
    MoregameInfor g;
    if (!j.is_object()) return g;
    auto text = [&](const char* key, std::string& into) {
        if (j.contains(key) && j[key].is_string()) into = j[key].get<std::string>();
    };
    text("GameName", g.GameName);
    text("IconLink", g.IconLink);
    text("GameLink", g.GameLink);
    text("FullLink", g.FullLink);
    if (j.contains("Feature") && j["Feature"].is_boolean()) g.Feature = j["Feature"].get<bool>();
    return g;
}

Json MoregameInfors::ToJson() const {
    Json list = Json::array();
    for (const MoregameInfor& g : Moregames) list.push_back(g.ToJson());
    return {{"Moregames", list}};
}

Result<MoregameInfors> MoregameInfors::Parse(const std::string& text) {
    // The text comes with the remote configuration: bounded as its answer is.
    Result<Json> read =
        ParseBoundedJson(text, {.maxBytes = RemoteConfig::kMaxAnswerBytes, .maxDepth = RemoteConfig::kMaxDepth});
    if (!read) return Fail(read.error());
    if (!read->is_object()) return Fail("the text is not a JSON object");
    const Json& j = *read;
    MoregameInfors parsed;
    // An object without a "Moregames" array still succeeds, with no games: {} gives an empty
    // catalogue, whereas [] has already failed above.
    if (j.contains("Moregames") && j["Moregames"].is_array()) {
        for (const Json& e : j["Moregames"]) {
            if (!e.is_object()) {
                Log::Warning("more games: an entry that is not an object is left out");
                continue;
            }
            parsed.Moregames.push_back(MoregameInfor::FromJson(e));
        }
    }
    return parsed;
}

MoregameInfors MoregameInfors::FromSheetRows(const std::vector<std::vector<std::string>>& rows) {
    MoregameInfors out;
    auto cell = [](const std::vector<std::string>& row, size_t i) { return i < row.size() ? row[i] : std::string(); };
    // With no rows, or the heading alone, the body never runs and the catalogue comes back empty.
    for (size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        if (cell(row, 0).empty()) continue;
        MoregameInfor g;
        g.GameName = cell(row, 0);
        g.GameLink = cell(row, 1);
        g.IconLink = cell(row, 2);
        // The extension is looked for anywhere in the link: "icons/a" becomes "icons/a.png", while
        // "a.png?s=64" stays as it is.
        if (g.IconLink.find(".png") == std::string::npos) g.IconLink += ".png";
        std::string feature = cell(row, 3);
        // Lowered first, so "TRUE" and "True" both count; other text, or a missing cell, means not
        // featured. The cast to unsigned char matters because std::tolower is undefined for
        // negative values other than EOF.
        std::transform(feature.begin(), feature.end(), feature.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        g.Feature = feature == "true";
        g.FullLink = cell(row, 4);
        out.Moregames.push_back(std::move(g));
    }
    return out;
}

}  // namespace mirello
