#pragma once
#include <span>

#include "platform/core/Json.hpp"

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

}  // namespace mirello
