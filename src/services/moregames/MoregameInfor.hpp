#pragma once
#include <string>
#include <vector>

#include "platform/core/Json.hpp"
#include "platform/core/Result.hpp"

namespace mirello {

// One of the publisher's other games, as the catalogue's JSON names its members.
struct MoregameInfor {
    std::string GameName;
    // An http(s) address of the icon, or "sprite:" + a sprite of the game's atlas (the built-in
    // catalogue's icons, shown without a network).
    std::string IconLink;
    // The store package id, or a full store app-page address.
    std::string GameLink;
    // The full-screen picture's address; may be empty.
    std::string FullLink;
    bool Feature = false;

    Json ToJson() const;
    // Members absent or of the wrong type keep their initial values.
    static MoregameInfor FromJson(const Json& j);
    friend bool operator==(const MoregameInfor&, const MoregameInfor&) = default;
};

// The catalogue: JSON {"Moregames": [ ... ]}.
struct MoregameInfors {
    std::vector<MoregameInfor> Moregames;

    Json ToJson() const;
    // The reason there is none for a text that is not a JSON object. Entries that are not objects
    // are left out.
    static Result<MoregameInfors> Parse(const std::string& text);
    // The published spreadsheet's rows: row 0 is the heading; every further row whose first cell is
    // not empty is a game (name, link, icon, feature, full picture).
    static MoregameInfors FromSheetRows(const std::vector<std::vector<std::string>>& rows);
};

// The prefix that names a sprite of the game's atlas in IconLink or FullLink.
inline constexpr const char* kSpriteLinkPrefix = "sprite:";

}  // namespace mirello
