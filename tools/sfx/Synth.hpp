#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The building blocks of the sound builder: oscillators, envelopes, filters and the renderer that
// turns a recipe's note events into samples.
namespace mirello::sfx {

constexpr int kSampleRate = 44100;

enum class Wave { Pulse, Triangle, Saw, Sine, Noise };
enum class NoiseMode { White, Periodic };

// Attack rises linearly; decay and release follow `curve` (0 = straight line, larger = faster
// fall at first, like a plucked or struck thing). Attack and release never run shorter than
// kMinRamp so that no note starts or stops with a click.
struct Envelope {
    static constexpr double kMinRamp = 0.001;
    double attack = 0.002;
    double decay = 0.0;
    double sustain = 1.0;
    double release = 0.02;
    double curve = 0.0;

    // Level at `t` seconds after the note starts, for a key held `gate` seconds.
    double Level(double t, double gate) const;
    double Length(double gate) const;
};

// A value that moves from `from` to `to` over `seconds` (geometrically: filters and pitch are
// heard in ratios), then stays.
struct Glide {
    double from = 0.0;
    double to = 0.0;
    double seconds = 0.0;
    double At(double t) const;
};

struct FilterSettings {
    bool on = false;
    Glide cutoff;
    double q = 0.707;
};

// 15-bit linear feedback shift register. Periodic mode taps bit 6 instead of bit 1, which gives
// a short cycle heard as a buzzy metallic tone rather than hiss.
class Lfsr {
public:
    explicit Lfsr(uint32_t seed, NoiseMode mode);
    // Shifts once and returns the new output bit as +1 / -1.
    double Step();
    double Value() const { return (state_ & 1u) ? -1.0 : 1.0; }
    uint32_t state() const { return state_; }

private:
    uint32_t state_;
    NoiseMode mode_;
};

// One voice's waveform. Phase runs 0..1; tonal waves are zero-mean so that narrow pulses do not
// push the mix off centre. Noise clocks its register `freq` times a second.
class Oscillator {
public:
    Oscillator(Wave wave, NoiseMode noise, uint32_t seed);
    double Next(double freq, double duty);
    double phase() const { return phase_; }

private:
    Wave wave_;
    Lfsr lfsr_;
    double phase_ = 0.0;
};

// RBJ biquad; low-pass or high-pass.
class Biquad {
public:
    enum class Kind { LowPass, HighPass };
    explicit Biquad(Kind kind) : kind_(kind) {}
    void Set(double cutoff, double q);
    double Process(double x);

private:
    Kind kind_;
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

struct Instrument {
    std::string name;
    Wave wave = Wave::Pulse;
    double duty = 0.5;
    NoiseMode noise = NoiseMode::White;
    Envelope env;
    double gain = 1.0;
    double pan = 0.0;        // -1 left .. +1 right, stereo sounds only
    double freq = 440.0;     // pitch of `x` in patterns and of a voice without a note
    Glide slide;             // semitones added, from..to over seconds
    double pitchDrop = 0.0;  // semitones added at the start, decaying away (drums, thuds)
    double pitchDropTime = 0.0;
    double vibratoRate = 0.0, vibratoDepth = 0.0, vibratoDelay = 0.0;
    double arpRate = 0.0;
    std::vector<double> arp;  // semitone offsets cycled at arpRate
    double tremoloRate = 0.0, tremoloDepth = 0.0;
    double pwmRate = 0.0, pwmDepth = 0.0;
    double bits = 0.0;  // >0: quantise the voice to this many bits, for a rougher grain
    FilterSettings lowpass, highpass;

    // Pitch offset in semitones at `t` seconds into a note.
    double PitchOffset(double t) const;
};

struct NoteEvent {
    double start = 0.0;
    double gate = 0.0;
    double freq = 440.0;
    int instrument = 0;
    double velocity = 1.0;
};

enum class LoopMode { None, Crossfade, Wrap };

struct Recipe {
    std::string name;
    std::string file;
    int channels = 1;
    double length = 0.0;  // seconds; 0 = until the last note has died away
    double peakDb = -3.0;
    LoopMode loop = LoopMode::None;
    double crossfade = 0.0;
    uint32_t seed = 1;
    double echoDelay = 0.0, echoFeedback = 0.0, echoMix = 0.0;
    std::vector<Instrument> instruments;
    std::vector<NoteEvent> events;
};

// Interleaved samples, nominally in -1..1.
struct Audio {
    int channels = 1;
    int sampleRate = kSampleRate;
    std::vector<float> samples;
    size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Renders one note of `inst` into `out` (interleaved, `channels` wide) from frame `first` on,
// stopping at the end of `out`.
void RenderNote(const Instrument& inst, const NoteEvent& note, uint32_t seed, int channels, std::vector<float>& out,
                size_t first);

Audio Render(const Recipe& recipe);

struct Stats {
    double seconds = 0.0;
    double peak = 0.0;
    double rms = 0.0;
    double zeroCrossingsPerSecond = 0.0;
};
Stats Measure(const Audio& audio);

double NoteFrequency(int midi);

}  // namespace mirello::sfx
