/*
 * Gathers the clock, scene, screen, diagnostic sections and objects into one JSON object and
 * writes it out as text. BuildStateDump asks the engine, GameStart, the construction editor and
 * Diagnostics in turn. WriteStateDump serialises that result and reports a failed write through
 * the log and its return value.
 */
#include "app/StateDump.hpp"

#include "game/state/GameStart.hpp"
#include "platform/core/Diagnostics.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Printable.hpp"
#include "platform/render/Animator.hpp"
#include "platform/storage/Files.hpp"
#include "ui/construction/ConstructionEditor.hpp"

namespace mirello {

Json BuildStateDump(const Engine& engine) {
    const auto& c = engine.clock();
    Json dump;
    dump["time"] = {{"frame", c.frame},
                    {"gameTime", c.gameTime},
                    {"realTime", c.realTime},
                    {"timeScale", c.timeScale},
                    {"fixedTime", c.fixedTime}};
    dump["scene"] = engine.sceneName();
    dump["state"] = Diagnostics::State();
    dump["screen"] = GameStart::Showing();
    if (const ConstructionEditor* editor = ConstructionEditor::Showing()) {
        // Replaces the name GameStart gave above, so it must come after it.
        dump["screen"] = "construction";
        dump["construction"] = editor->Dump();
    }
    dump["screens"] = GameStart::DumpScreens();
    Json settings = Diagnostics::Section("settings");
    // A null section becomes an empty object here and for the grid, so a reader can look up keys
    // in either. Audio and window are left out when null, while ads and moregames are stored as
    // returned, null included.
    dump["settings"] = settings.is_null() ? Json::object() : settings;
    Json grid = Diagnostics::Section("grid");
    dump["grid"] = grid.is_null() ? Json::object() : grid;
    Json audio = Diagnostics::Section("audio");
    if (!audio.is_null()) dump["audio"] = audio;
    Json window = Diagnostics::Section("window");
    if (!window.is_null()) dump["window"] = window;
    dump["ads"] = Diagnostics::Section("ads");
    dump["moregames"] = Diagnostics::Section("moregames");
    Json objects = Json::array();
    for (auto& o : engine.objects()) {
        // An object awaiting destruction is still in the engine's list but no longer counts as
        // state.
        if (o->destroyRequested()) continue;
        Vec3 p = o->transform().position();
        GameObject* parent = o->parent();
        // The parent field holds the parent's slot, the same number as its id, so a reader can
        // rebuild the tree; a root has null in both parent fields.
        objects.push_back({{"id", o->slot()},
                           {"name", o->name},
                           {"tag", o->tag()},
                           {"active", o->activeSelf()},
                           {"activeInHierarchy", o->activeInHierarchy()},
                           {"position", {p.x, p.y, p.z}},
                           {"rotation", o->transform().rotation()},
                           {"parent", parent ? Json(parent->slot()) : Json()},
                           {"parentName", parent ? Json(parent->name) : Json()}});
        if (auto* animator = o->GetComponent<Animator>()) objects.back()["animator"] = animator->Dump();
    }
    dump["objects"] = std::move(objects);
    return dump;
}

bool WriteStateDump(const Engine& engine, const std::filesystem::path& file) {
    // JSON text must be UTF-8: a stray byte in a name or a stored text becomes U+FFFD.
    std::string text = BuildStateDump(engine).dump(1, ' ', false, Json::error_handler_t::replace) + '\n';
    auto written = WriteOutputFile(file, text);
    if (written) return true;
    Log::Error("cannot write the state dump to " + Printable(file.string(), 1024) + ": " + written.error());
    return false;
}

}  // namespace mirello
