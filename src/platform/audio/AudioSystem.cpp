/*
 * Finds or creates the shared audio system and passes frame time, listener changes and output
 * changes on to the registered sources. With an engine running, a new system adds a frame-start
 * hook that turns the real clock into a dt for Update, which advances each source. Setters store
 * their value before every source emits, so sources read the new state. The system keeps raw
 * pointers to them, so a source must unregister before it dies.
 */
#include "platform/audio/AudioSystem.hpp"

#include <algorithm>

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"

namespace mirello {
namespace {

// The engine's frame-start hook owns the system, so it ends with its engine; this only finds it.
std::weak_ptr<AudioSystem> gSystem;
// Kept alive here when sounds are used with no engine running (nothing drives it then).
std::shared_ptr<AudioSystem> gDetached;
bool gDeviceWanted = false;

// The negated test also catches NaN, which v <= 0 would miss and the next line would turn into 1.
// So -0.5 and NaN give 0, 0.3 stays 0.3 and 2 gives 1.
float UnitRange(float v) {
    if (!(v > 0)) return 0;
    return v < 1 ? v : 1;
}

}  // namespace

AudioSystem::~AudioSystem() {
    for (AudioSource* source : sources_) source->system_.reset();
}

AudioSystem* AudioSystem::Find() {
    auto system = gSystem.lock();
    return system.get();
}

AudioSystem& AudioSystem::Current() {
    Engine* engine = Engine::CurrentOrNull();
    // A detached system serves only while no engine runs; once there is one, a new attached system
    // takes its place.
    if (AudioSystem* system = Find(); system && (system->attached_ || !engine)) return *system;
    auto system = std::make_shared<AudioSystem>();
    system->self_ = system;
    if (gDeviceWanted) system->output_ = OpenMixerOutput();
    if (engine) {
        system->attached_ = true;
        // Starting from the current clock keeps earlier time out of the first dt: made at 12.0 s
        // and next run at 12.5 s, it gets 0.5, not 12.5.
        system->lastRealTime_ = engine->clock().realTime;
        engine->frameStartHooks.push_back([system] {
            const double now = Engine::Current().clock().realTime;
            const double dt = now - system->lastRealTime_;
            system->lastRealTime_ = now;
            system->Update(dt);
        });
        gDetached.reset();
    } else {
        Log::Warning("sounds used with no engine running; they will not advance");
        gDetached = system;
    }
    gSystem = system;
    return *system;
}

void AudioSystem::UseDevice(bool device) {
    gDeviceWanted = device;
    if (!Engine::CurrentOrNull()) return;
    // Current opens the device itself when it creates a system, so only one that already existed
    // is switched below. The test looks at the output actually held, so asking for the device
    // again retries an open that failed before.
    const bool fresh = !Find();
    AudioSystem& system = Current();
    if (!fresh && (system.output_ != nullptr) != device) system.SetOutput(device ? OpenMixerOutput() : nullptr);
}

bool AudioSystem::deviceWanted() { return gDeviceWanted; }

void AudioSystem::Update(double dt) {
    if (dt < 0) dt = 0;
    // The size is read again on every pass, so a source registered during an Advance still gets
    // this frame.
    for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->Advance(dt);
}

void AudioSystem::SetListenerVolume(float volume) {
    listenerVolume_ = UnitRange(volume);
    EmitAll();
}

void AudioSystem::SetListenerPause(bool pause) {
    listenerPause_ = pause;
    EmitAll();
}

void AudioSystem::SetHold(bool hold) {
    hold_ = hold;
    EmitAll();
}

void AudioSystem::SetOutput(std::unique_ptr<AudioOutput> output) {
    // Has to come before EmitAll, or sources would take their sounds as already announced and the
    // new output would not hear of them.
    for (AudioSource* source : sources_) source->ForgetOutput();
    output_ = std::move(output);  // the old output silences what it had
    EmitAll();
}

void AudioSystem::Register(AudioSource* source) {
    source->system_ = self_;
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) { std::erase(sources_, source); }

void AudioSystem::EmitAll() {
    for (AudioSource* source : sources_) source->EmitAll();
}

// Uses Find, so a dump creates nothing; without a system it reports volume 1, no pause and no
// sources.
Json AudioSystem::Dump() {
    const AudioSystem* system = Find();
    Json out = Json::object();
    out["output"] = system && system->output_ ? system->output_->name() : "none";
    out["listener"] = {{"volume", system ? system->listenerVolume_ : 1.0f},
                       {"pause", system ? system->listenerPause_ : false},
                       {"hold", system ? system->hold_ : false}};
    Json list = Json::array();
    if (system)
        for (const AudioSource* s : system->sources_) {
            Json entry = {
                {"object", s->gameObject() ? s->gameObject()->name : std::string()},
                {"clip", s->clip() ? Json(s->clip()->name()) : Json(nullptr)},
                {"playing", s->isPlaying()},
                {"paused", s->paused()},
                {"held", s->held()},
                {"time", s->time()},
                {"volume", s->volume()},
                {"loop", s->loop},
                {"mute", s->mute},
                {"ignoreListenerPause", s->ignoreListenerPause},
                {"oneShots", s->oneShotsPlaying()},
                {"active", s->IsActiveAndEnabled()},
            };
            list.push_back(std::move(entry));
        }
    out["sources"] = std::move(list);
    return out;
}

float AudioListener::volume() {
    const AudioSystem* system = AudioSystem::Find();
    return system ? system->listenerVolume() : 1.0f;
}
void AudioListener::SetVolume(float volume) { AudioSystem::Current().SetListenerVolume(volume); }
bool AudioListener::pause() {
    const AudioSystem* system = AudioSystem::Find();
    return system && system->listenerPause();
}
void AudioListener::SetPause(bool pause) { AudioSystem::Current().SetListenerPause(pause); }

}  // namespace mirello
