/*
 * Renders a Recipe into samples: notes are synthesised one by one and added into a shared buffer,
 * echo and offset removal run over the mix, the loop mode shapes the ends, and the result is
 * scaled to the wanted peak. RenderNote drives an oscillator through filters, envelope, tremolo,
 * bit reduction and gain, one sample at a time. Times are in seconds until they are turned into
 * frames with kSampleRate, and buffers interleave their channels. Noise seeds come from the
 * recipe's seed and the event's index, so the same recipe repeats the same noise. Measure takes
 * level figures from finished audio.
 */
#include "sfx/Synth.hpp"

#include <algorithm>
#include <cmath>

namespace mirello::sfx {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDcBlockHz = 5.0;
constexpr double kEndFade = 0.003;
constexpr float kSilence = 0.001f;  // -60 dBFS: lost under any game mix
constexpr int kFilterRefresh = 16;  // samples between coefficient updates of a moving cutoff

// Bends a 0 to 1 ramp while keeping both ends fixed. A positive curve moves fast first: Shape(0.5,
// 5) is about 0.92. Zero needs its own case because the formula would become 0 / 0.
double Shape(double x, double curve) {
    if (curve == 0.0) return x;
    return (1.0 - std::exp(-curve * x)) / (1.0 - std::exp(-curve));
}

// Scrambles seed and index together so that neighbouring notes start their noise from unrelated
// states, yet the same pair gives the same result.
uint32_t MixSeed(uint32_t seed, uint32_t index) {
    uint64_t z = (uint64_t(seed) << 32) + index + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return uint32_t(z ^ (z >> 31));
}

// Extra seconds to render for the echo. With feedback 0.5, ten repeats bring it 60 dB down, so a
// delay of 0.2 s gives 2.2 s. Zero feedback has a single repeat and must not reach the logarithm.
double EchoTail(const Recipe& r) {
    if (r.echoMix <= 0.0 || r.echoDelay <= 0.0) return 0.0;
    if (r.echoFeedback <= 0.0) return r.echoDelay;
    // Until the repeats are 60 dB down.
    const double repeats = std::ceil(std::log(0.001) / std::log(r.echoFeedback));
    return std::min(6.0, r.echoDelay * (repeats + 1));
}

void ApplyEcho(const Recipe& r, std::vector<float>& buf, int channels) {
    const size_t d = size_t(std::lround(r.echoDelay * kSampleRate));
    if (r.echoMix <= 0.0 || d == 0) return;
    const size_t frames = buf.size() / channels;
    // The wet signal has its own buffer, so the feedback is scaled apart from the mix level. An
    // impulse of 1 with feedback 0.5 returns as 1, 0.5, 0.25 and so on, one delay apart.
    std::vector<float> wet(buf.size(), 0.0f);
    for (size_t i = d; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const size_t at = i * channels + c, back = (i - d) * channels + c;
            wet[at] = float(buf[back] + r.echoFeedback * wet[back]);
        }
    for (size_t i = 0; i < buf.size(); ++i) buf[i] += float(r.echoMix * wet[i]);
}

// Narrow pulses and noise leave a little offset; a very low high-pass keeps the mix centred.
void BlockDc(std::vector<float>& buf, int channels) {
    const double k = 1.0 - 2.0 * kPi * kDcBlockHz / kSampleRate;
    for (int c = 0; c < channels; ++c) {
        double x1 = 0.0, y1 = 0.0;
        for (size_t i = c; i < buf.size(); i += channels) {
            const double y = buf[i] - x1 + k * y1;
            // The input has to be saved before the output overwrites it in place.
            x1 = buf[i];
            y1 = y;
            buf[i] = float(y);
        }
    }
}

}  // namespace

// Attack and decay follow the time since the start, and the release scales down the level reached
// at the gate. A note let go halfway through its attack therefore falls from 0.5 instead of
// jumping to the sustain level.
double Envelope::Level(double t, double gate) const {
    if (t < 0.0) return 0.0;
    // The floor keeps the divisors above zero and turns an attack or release of zero into a short
    // ramp, which avoids a click.
    const double a = std::max(attack, kMinRamp);
    const double r = std::max(release, kMinRamp);
    auto held = [&](double u) {
        if (u < a) return u / a;
        const double d = u - a;
        if (decay <= 0.0 || d >= decay) return sustain;
        return 1.0 - (1.0 - sustain) * Shape(d / decay, curve);
    };
    if (t < gate) return held(t);
    const double x = (t - gate) / r;
    if (x >= 1.0) return 0.0;
    return held(std::max(gate, 0.0)) * (1.0 - Shape(x, curve));
}

// Uses the same release floor as Level, so a note rendered for this long ends at silence.
double Envelope::Length(double gate) const { return std::max(gate, 0.0) + std::max(release, kMinRamp); }

double Glide::At(double t) const {
    // Tested first, so a glide of zero seconds is at its target from the start and does not divide
    // by zero.
    if (t >= seconds) return to;
    if (t <= 0.0) return from;
    return from + (to - from) * (t / seconds);
}

// Adds up the pitch movements in semitones, so they span the same interval whatever the note's
// frequency.
double Instrument::PitchOffset(double t) const {
    double semis = slide.At(t);
    // After one pitchDropTime about 37% of the drop is left: 12 semitones have shrunk to about
    // 4.4.
    if (pitchDrop != 0.0 && pitchDropTime > 0.0) semis += pitchDrop * std::exp(-t / pitchDropTime);
    if (vibratoDepth != 0.0 && t > vibratoDelay) {
        // Fade the vibrato in over a tenth of a second so a held note blooms rather than wobbles.
        const double u = t - vibratoDelay;
        semis += vibratoDepth * std::min(1.0, u / 0.1) * std::sin(2.0 * kPi * vibratoRate * u);
    }
    // Steps through the offsets in a circle. At rate 10 with three offsets, t = 0.25 picks index 2
    // and t = 0.35 is back at index 0.
    if (!arp.empty() && arpRate > 0.0) semis += arp[size_t(t * arpRate) % arp.size()];
    return semis;
}

Lfsr::Lfsr(uint32_t seed, NoiseMode mode) : state_(seed & 0x7FFFu), mode_(mode) {
    // An all-zero register would feed back zeros for good and give no noise.
    if (state_ == 0) state_ = 1;
}

double Lfsr::Step() {
    // Feedback from bit 6 makes the sequence repeat after a short cycle, heard as a buzzing tone;
    // bit 1 gives a far longer one, heard as hiss.
    const uint32_t tap = mode_ == NoiseMode::Periodic ? 6 : 1;
    const uint32_t fb = (state_ ^ (state_ >> tap)) & 1u;
    state_ = (state_ >> 1) | (fb << 14);
    return Value();
}

Oscillator::Oscillator(Wave wave, NoiseMode noise, uint32_t seed) : wave_(wave), lfsr_(seed, noise) {}

// Returns the value at the current phase and then advances, so a note's first sample is at phase
// 0. Triangle, saw and sine are zero there.
double Oscillator::Next(double freq, double duty) {
    double v = 0.0;
    const double p = phase_;
    switch (wave_) {
        // Taking off the mean keeps narrow pulses centred. At duty 0.25 the levels are 1.5 and
        // -0.5, which average to zero.
        case Wave::Pulse: v = (p < duty ? 1.0 : -1.0) - (2.0 * duty - 1.0); break;
        case Wave::Triangle: v = p < 0.25 ? 4.0 * p : p < 0.75 ? 2.0 - 4.0 * p : 4.0 * p - 4.0; break;
        case Wave::Saw: v = p < 0.5 ? 2.0 * p : 2.0 * p - 2.0; break;
        case Wave::Sine: v = std::sin(2.0 * kPi * p); break;
        case Wave::Noise: v = lfsr_.Value(); break;
    }
    // Far above the sample rate the register would only be stepped uselessly many times.
    const double step = std::clamp(freq, 0.0, 4.0 * kSampleRate) / kSampleRate;
    phase_ += step;
    if (wave_ == Wave::Noise) {
        // One register step per elapsed cycle: at twice the sample rate there are two per sample,
        // and at low rates the value is held in between.
        while (phase_ >= 1.0) {
            phase_ -= 1.0;
            lfsr_.Step();
        }
    } else {
        // A step can exceed one cycle, so a single subtraction of 1 would not be enough.
        phase_ -= std::floor(phase_);
    }
    return v;
}

// Replaces the coefficients and leaves the filter's history alone, so the cutoff can move during a
// note without restarting it. They are divided by a0 here, which spares Process that division.
void Biquad::Set(double cutoff, double q) {
    const double fc = std::clamp(cutoff, 10.0, 0.45 * kSampleRate);
    const double w0 = 2.0 * kPi * fc / kSampleRate;
    const double cw = std::cos(w0), alpha = std::sin(w0) / (2.0 * std::max(q, 0.1));
    const double a0 = 1.0 + alpha;
    if (kind_ == Kind::LowPass) {
        b0_ = (1.0 - cw) / 2.0 / a0;
        b1_ = (1.0 - cw) / a0;
        b2_ = b0_;
    } else {
        b0_ = (1.0 + cw) / 2.0 / a0;
        b1_ = -(1.0 + cw) / a0;
        b2_ = b0_;
    }
    a1_ = -2.0 * cw / a0;
    a2_ = (1.0 - alpha) / a0;
}

double Biquad::Process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

namespace {

double CutoffAt(const Glide& g, double t) {
    // Cutoffs move in ratios: an octave takes the same time high or low.
    if (t >= g.seconds || g.from <= 0.0 || g.to <= 0.0) return g.to;
    // Halfway from 400 to 1600 Hz this gives 800, not 1000.
    return g.from * std::pow(g.to / g.from, std::max(t, 0.0) / g.seconds);
}

}  // namespace

// Adds one note into `out` from frame `first`, leaving what is already there. Oscillator and
// filter state is local, so overlapping notes do not disturb each other.
void RenderNote(const Instrument& inst, const NoteEvent& note, uint32_t seed, int channels, std::vector<float>& out,
                size_t first) {
    const size_t outFrames = out.size() / channels;
    const size_t frames = size_t(std::ceil(inst.env.Length(note.gate) * kSampleRate));
    Oscillator osc(inst.wave, inst.noise, seed);
    Biquad lp(Biquad::Kind::LowPass), hp(Biquad::Kind::HighPass);
    if (inst.lowpass.on) lp.Set(CutoffAt(inst.lowpass.cutoff, 0.0), inst.lowpass.q);
    if (inst.highpass.on) hp.Set(CutoffAt(inst.highpass.cutoff, 0.0), inst.highpass.q);
    double gains[2] = {1.0, 1.0};
    if (channels == 2) {
        // Equal-power panning: the centre gives both sides about 0.71, and hard left gives 1 and
        // 0. Mono ignores the pan.
        const double angle = (std::clamp(inst.pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
        gains[0] = std::cos(angle);
        gains[1] = std::sin(angle);
    }
    // Levels on each side of zero: 4 bits give 8, so values snap to steps of 1/8. Zero turns the
    // reduction off.
    const double quant = inst.bits > 0.0 ? std::pow(2.0, inst.bits - 1.0) : 0.0;
    for (size_t i = 0; i < frames; ++i) {
        const size_t at = first + i;
        if (at >= outFrames) break;
        const double t = double(i) / kSampleRate;
        const double f = note.freq * std::exp2(inst.PitchOffset(t) / 12.0);
        double duty = inst.duty;
        if (inst.pwmDepth != 0.0) duty += inst.pwmDepth * std::sin(2.0 * kPi * inst.pwmRate * t);
        double v = osc.Next(f, std::clamp(duty, 0.01, 0.99));
        // Coefficients are costly to compute, so a sweep moves in small jumps and stops updating
        // once its time is over.
        if (i % kFilterRefresh == 0) {
            if (inst.lowpass.on && t <= inst.lowpass.cutoff.seconds)
                lp.Set(CutoffAt(inst.lowpass.cutoff, t), inst.lowpass.q);
            if (inst.highpass.on && t <= inst.highpass.cutoff.seconds)
                hp.Set(CutoffAt(inst.highpass.cutoff, t), inst.highpass.q);
        }
        if (inst.lowpass.on) v = lp.Process(v);
        if (inst.highpass.on) v = hp.Process(v);
        // Placed after the filters, so their ringing fades with the note too.
        v *= inst.env.Level(t, note.gate);
        if (inst.tremoloDepth != 0.0)
            v *= 1.0 - inst.tremoloDepth * (0.5 + 0.5 * std::sin(2.0 * kPi * inst.tremoloRate * t));
        // Rounding comes after the envelope, so a fading note gets audibly coarser, and before the
        // gain, so loudness does not change the step pattern.
        if (quant > 0.0) v = std::round(v * quant) / quant;
        v *= inst.gain * note.velocity;
        for (int c = 0; c < channels; ++c) out[at * channels + c] += float(v * gains[c]);
    }
}

Audio Render(const Recipe& recipe) {
    const int ch = recipe.channels;
    double end = 0.0;
    for (const NoteEvent& e : recipe.events)
        end = std::max(end, e.start + recipe.instruments[e.instrument].env.Length(e.gate));
    end += EchoTail(recipe);

    size_t loopFrames = size_t(std::llround(recipe.length * kSampleRate));
    size_t renderFrames = 0;
    switch (recipe.loop) {
        case LoopMode::None:
            // Without a length, a one-shot lasts until the last release and echo have ended.
            if (loopFrames == 0) loopFrames = size_t(std::ceil(end * kSampleRate));
            renderFrames = loopFrames;
            break;
        case LoopMode::Crossfade:
            // The extra frames are the overrun that is blended into the loop's start below.
            renderFrames = loopFrames + size_t(std::llround(recipe.crossfade * kSampleRate));
            break;
        case LoopMode::Wrap: renderFrames = std::max(loopFrames, size_t(std::ceil(end * kSampleRate))); break;
    }

    std::vector<float> buf(renderFrames * ch, 0.0f);
    for (size_t k = 0; k < recipe.events.size(); ++k) {
        const NoteEvent& e = recipe.events[k];
        const size_t first = size_t(std::llround(std::max(e.start, 0.0) * kSampleRate));
        RenderNote(recipe.instruments[e.instrument], e, MixSeed(recipe.seed, uint32_t(k)), ch, buf, first);
    }
    // Runs before the loop is folded, so echoes of the last notes also reach the start.
    ApplyEcho(recipe, buf, ch);
    BlockDc(buf, ch);

    Audio audio;
    audio.channels = ch;
    audio.samples.assign(loopFrames * ch, 0.0f);
    if (recipe.loop == LoopMode::Crossfade) {
        // The part rendered past the loop end fades out over the loop start, so the last sample
        // leads straight into the first.
        const size_t x = renderFrames - loopFrames;
        for (size_t i = 0; i < loopFrames; ++i)
            for (int c = 0; c < ch; ++c) {
                double v = buf[i * ch + c];
                if (i < x) {
                    // At i = 0 the overrun alone is heard, and it continues directly from the
                    // loop's last frame. A quarter of the way in, the mix is 25% start and 75%
                    // overrun.
                    const double w = double(i) / double(x);
                    v = v * w + buf[(i + loopFrames) * ch + c] * (1.0 - w);
                }
                audio.samples[i * ch + c] = float(v);
            }
    } else if (recipe.loop == LoopMode::Wrap) {
        // Whatever rings past the end belongs over the start of the next pass.
        for (size_t i = 0; i < renderFrames && loopFrames > 0; ++i)
            for (int c = 0; c < ch; ++c) audio.samples[(i % loopFrames) * ch + c] += buf[i * ch + c];
    } else {
        std::copy(buf.begin(), buf.begin() + loopFrames * ch, audio.samples.begin());
    }

    // Measured after the folding, which can raise the peak. A peakDb of -6 scales the loudest
    // sample to about 0.5; pure silence is left alone to avoid dividing by zero.
    float peak = 0.0f;
    for (float s : audio.samples) peak = std::max(peak, std::abs(s));
    if (peak > 0.0f) {
        const float scale = float(std::pow(10.0, recipe.peakDb / 20.0) / peak);
        for (float& s : audio.samples) s *= scale;
    }
    // A length set in the recipe is kept exactly. This has to follow the scaling, because kSilence
    // is measured against full scale.
    if (recipe.loop == LoopMode::None && recipe.length == 0.0 && audio.frames() > 0) {
        // Echo and long releases leave a tail far below anything else in the game; drop it.
        size_t keep = audio.frames();
        while (keep > 0) {
            bool quiet = true;
            for (int c = 0; c < ch; ++c) quiet = quiet && std::abs(audio.samples[(keep - 1) * ch + c]) < kSilence;
            if (!quiet) break;
            --keep;
        }
        // Leaves room after the last audible frame for the fade below, and keeps at least one
        // frame even if the sound is silent throughout.
        audio.samples.resize(std::clamp<size_t>(keep + size_t(kEndFade * kSampleRate), 1, audio.frames()) * ch);
    }
    if (recipe.loop == LoopMode::None) {
        const size_t fade = std::min(audio.frames(), size_t(kEndFade * kSampleRate));
        const size_t from = audio.frames() - fade;
        // The factor falls to exactly 0 on the last frame, so a sound cut off by its length ends
        // without a click.
        for (size_t i = from; i < audio.frames(); ++i)
            for (int c = 0; c < ch; ++c)
                audio.samples[i * ch + c] *= float(double(audio.frames() - 1 - i) / double(fade));
    }
    return audio;
}

// Peak and RMS cover the samples of both channels, while zero crossings are counted on the first
// channel. Empty audio returns the default Stats before a division by zero can happen.
Stats Measure(const Audio& audio) {
    Stats s;
    const size_t frames = audio.frames();
    if (frames == 0) return s;
    s.seconds = double(frames) / audio.sampleRate;
    double sum = 0.0;
    for (float v : audio.samples) {
        s.peak = std::max(s.peak, double(std::abs(v)));
        sum += double(v) * v;
    }
    s.rms = std::sqrt(sum / double(audio.samples.size()));
    size_t crossings = 0;
    for (size_t i = 1; i < frames; ++i) {
        const float a = audio.samples[(i - 1) * audio.channels], b = audio.samples[i * audio.channels];
        // Zero counts as positive, so touching it from above is not a crossing.
        if ((a < 0.0f) != (b < 0.0f)) ++crossings;
    }
    // A sine crosses twice per cycle, so 440 Hz reads as about 880.
    s.zeroCrossingsPerSecond = double(crossings) / s.seconds;
    return s;
}

// Equal temperament from A4: 69 gives 440 and 81 gives 880. It also works outside 0 to 127, which
// a transposed note may reach.
double NoteFrequency(int midi) { return 440.0 * std::exp2((midi - 69) / 12.0); }

}  // namespace mirello::sfx
