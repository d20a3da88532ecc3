#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Json.hpp"
#include "platform/core/Result.hpp"

namespace mirello {

// One static record of the game, or one static list: the statics outlive every load of the game
// scene, so the state dump shows them and every test starts from their initial values.
struct StaticRecord {
    const char* name;  // its member of the dump's "state", or its own section of the dump
    bool ownSection;   // the grids are a section of their own; every other record is in "state"
    Json (*dump)();
    void (*reset)();  // back to the values the app starts with; the game itself never calls it
};

// Every static record and list of the game, each once.
std::span<const StaticRecord> StaticRecords();

// Every record back at its initial values.
void ResetStaticRecords();

// Every record joins the state dump.
void RegisterStaticRecordDumps();

// A playtest aid: one field of a static record set from its text, "Record.field" and a value
// (a whole number, true or false, or a word; null for a text that may be none): what sets the
// field when called, later. The reason there is none for a record or field the table does not
// name or a value of the wrong kind.
Result<std::function<void()>> ParseRecordSetting(std::string_view name, std::string_view value);
// Every "Record.field" the aid can set.
std::vector<std::string> SettableRecordFields();

}  // namespace mirello
