/*
 * Plays one main clip and any number of overlapping one-shots, keeping the time of each voice
 * itself. Advance moves the positions on, ends finished voices and then lets EmitAll bring the
 * output up to date. Emit starts a voice there once and afterwards sends changes of hold or
 * volume. The source registers with the AudioSystem on first need and holds it weakly, so each use
 * of the system or its output allows for either being gone.
 */
#include "platform/audio/AudioSource.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"

namespace mirello {
namespace {

float UnitRange(float v) {
    // Written as a negated comparison because NaN fails every comparison; "v <= 0" would let it
    // through.
    if (!(v > 0)) return 0;  // NaN as well
    return v < 1 ? v : 1;
}

}  // namespace

AudioSource::~AudioSource() {
    // After OnDestroy the link is already reset and this is skipped. It is skipped as well when
    // the system has gone first.
    if (AudioSystem* system = SystemOrNull()) {
        Stop();
        system->Unregister(this);
    }
}

AudioSystem& AudioSource::System() {
    if (AudioSystem* system = SystemOrNull()) return *system;
    AudioSystem& system = AudioSystem::Current();
    system.Register(this);
    return system;
}

AudioSystem* AudioSource::SystemOrNull() const {
    auto system = system_.lock();
    // The hook of the engine keeps the system alive; this pointer lives as long.
    return system.get();
}

void AudioSource::SetClip(ClipRef clip) {
    // Setting the same clip again does not interrupt it. A different clip ends the main voice
    // without starting a new one, and one-shots play on.
    if (clip == clip_) return;
    clip_ = std::move(clip);
    StopMain();
}

void AudioSource::SetVolume(float volume) {
    volume_ = UnitRange(volume);
    EmitAll();
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Debug("sound source on " + (gameObject() ? gameObject()->name : std::string("nothing")) +
                   " is not active; Play ignored");
        return;
    }
    AudioSystem& system = System();
    // Comes before the clip check, so Play without a usable clip still ends what was playing.
    // One-shots are not touched.
    StopMain();
    if (!clip_ || clip_->empty()) return;
    main_ = Voice{.id = system.nextVoice_++, .clip = clip_};
    Emit(*main_, loop);
}

void AudioSource::PlayOneShot(ClipRef clip, float volumeScale) {
    if (!IsActiveAndEnabled() || !clip || clip->empty()) return;
    AudioSystem& system = System();
    // The scale has no upper limit here; VolumeOf caps the product. A source volume of 0.5 with a
    // scale of 3 is heard at 1 under a full listener volume.
    oneShots_.push_back(
        Voice{.id = system.nextVoice_++, .clip = std::move(clip), .scale = std::max(0.0f, volumeScale)});
    Emit(oneShots_.back(), false);
}

void AudioSource::Pause() {
    // The pause belongs to the voices present now; one begun afterwards starts unpaused.
    if (main_) main_->paused = true;
    for (auto& v : oneShots_) v.paused = true;
    EmitAll();
}

void AudioSource::UnPause() {
    if (main_) main_->paused = false;
    for (auto& v : oneShots_) v.paused = false;
    EmitAll();
}

void AudioSource::Stop() {
    StopMain();
    for (auto& v : oneShots_) End(v);
    oneShots_.clear();
}

void AudioSource::StopMain() {
    if (!main_) return;
    End(*main_);
    main_.reset();
}

void AudioSource::Awake() { System(); }

void AudioSource::Start() {
    begun_ = true;
    if (playOnAwake) Play();
}

void AudioSource::OnEnable() {
    // The first enabling plays from Start, once the scene has set the clip up.
    if (begun_ && playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    // Must come before the link is dropped, since End reaches the output through the system.
    Stop();
    if (AudioSystem* system = SystemOrNull()) system->Unregister(this);
    system_.reset();
}

bool AudioSource::Held(const Voice& voice) const {
    if (voice.paused) return true;
    const AudioSystem* system = SystemOrNull();
    return system && (system->hold() || (system->listenerPause() && !ignoreListenerPause));
}

float AudioSource::VolumeOf(const Voice& voice) const {
    // A muted voice is silent but still moves on, unlike a held one, so unmuting picks it up
    // further along.
    if (mute) return 0;
    const AudioSystem* system = SystemOrNull();
    return UnitRange(volume_ * voice.scale * (system ? system->listenerVolume() : 1.0f));
}

void AudioSource::Advance(double dt) {
    if (main_ && !Step(*main_, loop, dt)) StopMain();
    std::erase_if(oneShots_, [&](Voice& v) {
        if (Step(v, false, dt)) return false;
        // The output has to be told before the voice is erased, because its id is lost with it.
        End(v);
        return true;
    });
    // Also passes on what changed outside this source since the last step, such as the listener's
    // volume or pause.
    EmitAll();
}

// Moves one voice on by dt; false once a clip that does not loop has played to its end.
bool AudioSource::Step(Voice& voice, bool loops, double dt) {
    if (Held(voice)) return true;
    voice.position += dt;
    const double length = voice.clip->length();
    if (voice.position < length) return true;
    if (!loops) return false;
    // Keeps the overshoot: with a 2 s clip, 1.9 plus a step of 0.3 gives 2.2 and goes on at 0.2. A
    // step longer than the whole clip is covered too.
    voice.position = std::fmod(voice.position, length);
    if (voice.started && !voice.startedLooping) {
        // Looping was switched on after the output began a single pass: begin again as a loop.
        if (AudioSystem* system = SystemOrNull(); system && system->output()) system->output()->Stop(voice.id);
        // Marks the voice as new to the output, so the EmitAll that ends Advance starts it again,
        // this time looping.
        voice.started = false;
    }
    return true;
}

void AudioSource::Emit(Voice& voice, bool loops) {
    AudioSystem* system = SystemOrNull();
    AudioOutput* out = system ? system->output() : nullptr;
    // Without an output the voice stays unstarted while its position still advances. The first
    // Emit that finds an output starts it.
    if (!out) return;
    const bool held = Held(voice);
    const float volume = VolumeOf(voice);
    if (!voice.started) {
        // A voice held from its start is still at 0; it starts when released.
        if (held) return;
        out->Start(voice.id, voice.clip, loops, volume);
        voice.started = true;
        voice.startedLooping = loops;
        voice.heardHeld = false;
        voice.heardVolume = volume;
        return;
    }
    // Skips the call when the output already has these values.
    if (held == voice.heardHeld && volume == voice.heardVolume) return;
    out->Set(voice.id, held, volume);
    voice.heardHeld = held;
    voice.heardVolume = volume;
}

void AudioSource::EmitAll() {
    if (main_) Emit(*main_, loop);
    for (auto& v : oneShots_) Emit(v, false);
}

void AudioSource::End(Voice& voice) {
    if (!voice.started) return;
    if (AudioSystem* system = SystemOrNull(); system && system->output()) system->output()->Stop(voice.id);
    voice.started = false;
}

// Clears the marks without calling Stop, so the next Emit starts each remaining voice afresh on
// whatever output there is then.
void AudioSource::ForgetOutput() {
    if (main_) main_->started = false;
    for (auto& v : oneShots_) v.started = false;
}

}  // namespace mirello
