/*
 * Chooses the services that static callers reach: the running engine's own, or a stand-by set made
 * on first need when none runs.
 */
#include "platform/core/EngineServices.hpp"

#include "platform/core/Engine.hpp"
#include "platform/input/InputState.hpp"
#include "platform/render/SpriteAtlas.hpp"
#include "platform/ui/EventSystemState.hpp"

namespace mirello {
namespace {
EngineServices*& Standby() {
    static EngineServices* standby = new EngineServices;  // never freed: used until the very end
    return standby;
}
}  // namespace

EngineServices::EngineServices()
    : input_(std::make_unique<InputState>()), eventSystem_(std::make_unique<EventSystemState>()) {}

// Defaulted here, where InputState and EventSystemState are complete, as their unique_ptrs need
// for deletion.
EngineServices::~EngineServices() = default;

EngineServices& EngineServices::Current() {
    if (Engine* engine = Engine::CurrentOrNull()) return engine->services();
    return *Standby();
}

void EngineServices::ResetStandby() {
    delete Standby();
    // Standby() returns the static pointer by reference, so this assignment replaces the one just
    // deleted.
    Standby() = new EngineServices;
}

}  // namespace mirello
