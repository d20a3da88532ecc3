/*
 * Follows a sound from recipe text to timed notes, to rendered samples and to the bytes of a WAV
 * file, and also tests the envelope, oscillator, noise register and filter on their own. Rendered
 * audio is judged by what can be measured in it, such as peak, zero crossings, length or the step
 * between samples, and not against stored recordings. Tolerances therefore carry much of the
 * meaning. Tests that write files use a folder per process and remove it at the end, while one
 * test renders the recipes in the source tree.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "sfx/Recipe.hpp"
#include "sfx/Synth.hpp"
#include "sfx/Wav.hpp"

namespace mirello::sfx {
namespace {

// WAV numbers are little-endian: the bytes 44 AC 00 00 in hex give 44100. Each byte is widened
// before the shift so that a high top byte does not land in the sign bit of an int.
uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t Read16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
std::string Tag(const std::vector<uint8_t>& b, size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

// Largest step between neighbouring samples of channel 0, the join excluded.
double LargestInnerStep(const Audio& a) {
    double step = 0.0;
    // Starting at 1 leaves out the step from the last frame back to the first, which JoinStep
    // measures. With fewer than two frames the result is 0.
    for (size_t i = 1; i < a.frames(); ++i)
        step = std::max(step, double(std::abs(a.samples[i * a.channels] - a.samples[(i - 1) * a.channels])));
    return step;
}

// Other build trees may run these tests at the same moment; each process gets its own folder.
std::filesystem::path ScratchDir(const std::string& what) {
    // Builds the path and nothing more; the caller creates the folder and removes it.
    return std::filesystem::temp_directory_path() / ("mirello-synth-" + what + "-" + std::to_string(::getpid()));
}

// This is the jump a player makes when the sound loops. It needs at least one frame, since
// frames() - 1 would wrap round on an empty sound.
double JoinStep(const Audio& a) { return std::abs(a.samples[(a.frames() - 1) * a.channels] - a.samples[0]); }

TEST(SfxWav, HeaderFieldsMatchTheSamples) {
    struct Case {
        int channels;
        size_t frames;
    } cases[] = {{1, 0}, {1, 1}, {1, 4410}, {2, 3}, {2, 44100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channel(s), " << c.frames << " frames");
        Audio audio;
        audio.channels = c.channels;
        audio.samples.assign(c.frames * c.channels, 0.25f);
        const std::vector<uint8_t> b = EncodeWav(audio);
        // Two bytes a sample: 3 stereo frames give 12 bytes of data, a file of 56 and a RIFF size
        // of 48. With 0 frames the bare 44-byte header remains.
        const uint32_t data = uint32_t(c.frames * c.channels * 2);
        ASSERT_EQ(b.size(), 44u + data);
        EXPECT_EQ(Tag(b, 0), "RIFF");
        // The RIFF size leaves out the tag and the size field themselves, so it is the file length
        // minus 8.
        EXPECT_EQ(Read32(b, 4), 36u + data);
        EXPECT_EQ(Tag(b, 8), "WAVE");
        EXPECT_EQ(Tag(b, 12), "fmt ");
        EXPECT_EQ(Read32(b, 16), 16u);
        // Format 1 is plain PCM.
        EXPECT_EQ(Read16(b, 20), 1u);
        EXPECT_EQ(Read16(b, 22), uint16_t(c.channels));
        EXPECT_EQ(Read32(b, 24), 44100u);
        // Bytes per second: 88200 for mono and 176400 for stereo.
        EXPECT_EQ(Read32(b, 28), 44100u * c.channels * 2);
        EXPECT_EQ(Read16(b, 32), uint16_t(c.channels * 2));
        EXPECT_EQ(Read16(b, 34), 16u);
        EXPECT_EQ(Tag(b, 36), "data");
        EXPECT_EQ(Read32(b, 40), data);
    }
}

TEST(SfxWav, SamplesBecomeSixteenBitsAndClip) {
    struct Case {
        float in;
        // The scale is 32767, so 0.5 becomes 16383.5 and rounds away from zero to 16384. Clipping
        // uses the full 16-bit range, which is why -3.0 ends one below -1.0.
        int16_t out;
    } cases[] = {{0.0f, 0},       {0.5f, 16384}, {-0.5f, -16384}, {1.0f, 32767},
                 {-1.0f, -32767}, {1.7f, 32767}, {-3.0f, -32768}};
    Audio audio;
    for (const Case& c : cases) audio.samples.push_back(c.in);
    const std::vector<uint8_t> b = EncodeWav(audio);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(int16_t(Read16(b, 44 + 2 * i)), cases[i].out) << "input " << cases[i].in;
}

TEST(SfxWav, WriteReplacesTheFileWhole) {
    const auto dir = ScratchDir("wav");
    std::filesystem::create_directories(dir);
    const auto path = dir / "tone.wav";
    Audio audio;
    audio.samples.assign(1000, 0.1f);
    WriteWav(path, audio);
    // The second sound is shorter on purpose: leftovers of the first would show as a file longer
    // than 64 bytes.
    audio.samples.assign(10, 0.1f);
    WriteWav(path, audio);
    EXPECT_EQ(std::filesystem::file_size(path), 44u + 20u);
    EXPECT_FALSE(std::filesystem::exists(dir / "tone.wav.part"));
    // The writer does not create folders; it throws instead.
    EXPECT_THROW(WriteWav(dir / "missing-folder" / "x.wav", audio), std::runtime_error);
    std::filesystem::remove_all(dir);
}

TEST(SfxEnvelope, LevelAtKnownPoints) {
    Envelope env;
    env.attack = 0.1;
    env.decay = 0.1;
    env.sustain = 0.5;
    env.release = 0.2;
    struct Case {
        // Time runs from the start of the note, and gate is the moment it is let go. At 0.15 the
        // decay is half way from 1 to 0.5, giving 0.75; at 1.1 half of the release from 0.5 is
        // over, giving 0.25.
        double t, gate, level;
    } cases[] = {
        {0.0, 1.0, 0.0},
        {0.05, 1.0, 0.5},
        {0.1, 1.0, 1.0},
        {0.15, 1.0, 0.75},
        {0.5, 1.0, 0.5},
        {1.1, 1.0, 0.25},
        {1.2, 1.0, 0.0},
        {2.0, 1.0, 0.0},
        {0.05 + 0.1, 0.05, 0.25},  // let go half way
                                   // up: the release
                                   // starts from 0.5
        {-0.01, 1.0, 0.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(env.Level(c.t, c.gate), c.level, 1e-9) << "t " << c.t;
    EXPECT_DOUBLE_EQ(env.Length(1.0), 1.2);
}

TEST(SfxEnvelope, CurvedDecayFallsFasterFirstAndZeroRampsStillRamp) {
    Envelope curved;
    curved.attack = 0.0;
    curved.decay = 1.0;
    curved.sustain = 0.0;
    curved.curve = 4.0;
    // An attack of zero still takes kMinRamp, so the middle of the one-second decay lies that much
    // later. The gate of 10 keeps the release out of the picture.
    const double half = curved.Level(Envelope::kMinRamp + 0.5, 10.0);
    EXPECT_LT(half, 0.2);  // a straight line would be at 0.5
    EXPECT_GT(half, 0.0);
    // With no attack or release asked, the level still moves over kMinRamp instead of jumping.
    EXPECT_NEAR(curved.Level(Envelope::kMinRamp / 2, 10.0), 0.5, 1e-9);
    Envelope cut;
    cut.release = 0.0;
    EXPECT_NEAR(cut.Level(1.0 + Envelope::kMinRamp / 2, 1.0), 0.5, 1e-9);
}

TEST(SfxEnvelope, RenderedNoteFollowsTheEnvelope) {
    // A square wave is +-1 throughout, so every sample's size is the envelope there.
    Instrument inst;
    // The last value, a curve of 0, gives straight ramps, so the expected levels can be worked out
    // by hand.
    inst.env = {0.1, 0.1, 0.5, 0.2, 0.0};
    inst.gain = 0.8;
    NoteEvent note;
    note.freq = 100.0;
    note.gate = 0.5;
    std::vector<float> out(size_t(0.8 * kSampleRate), 0.0f);
    RenderNote(inst, note, 1, 1, out, 0);
    struct Case {
        // At 44100 frames a second, frame 6615 is 0.15 s, half way down the decay. Frame 26460 is
        // 0.6 s, half way through the release that began at 0.5 s, and frame 30870 is its end.
        size_t frame;
        double level;
    } cases[] = {{0, 0.0}, {2205, 0.5}, {4410, 1.0}, {6615, 0.75}, {13230, 0.5}, {26460, 0.25}, {30870, 0.0}};
    // The wave's sign depends on where in the period the frame falls, so sizes are compared.
    for (const Case& c : cases) EXPECT_NEAR(std::abs(out[c.frame]), 0.8 * c.level, 1e-4) << "frame " << c.frame;
}

TEST(SfxOscillator, SquarePeriodInSamples) {
    // Periods of 100 and 200 samples are whole numbers, while 1000 Hz needs 44.1 and 3000 Hz needs
    // 14.7, so the gaps between edges have to vary there.
    for (double freq : {441.0, 1000.0, 220.5, 3000.0, 55.0}) {
        SCOPED_TRACE(testing::Message() << freq << " Hz");
        Oscillator osc(Wave::Pulse, NoiseMode::White, 1);
        std::vector<size_t> rises;
        double prev = osc.Next(freq, 0.5);
        EXPECT_EQ(prev, 1.0);
        for (size_t i = 1; i < size_t(kSampleRate); ++i) {
            const double v = osc.Next(freq, 0.5);
            ASSERT_EQ(std::abs(v), 1.0);
            // The wave starts high, so the start of the first period is not counted as a rise.
            if (prev < 0.0 && v > 0.0) rises.push_back(i);
            prev = v;
        }
        const double period = kSampleRate / freq;
        // Also keeps the mean below from dividing by zero.
        ASSERT_GT(rises.size(), 10u);
        for (size_t i = 1; i < rises.size(); ++i) {
            const double gap = double(rises[i] - rises[i - 1]);
            // For a period of 44.1 samples, gaps from 43 to 46 are accepted. The mean further down
            // is the strict test, because it would reveal a drift that single gaps hide.
            EXPECT_GE(gap, std::floor(period) - 1.0);
            EXPECT_LE(gap, std::ceil(period) + 1.0);
        }
        const double mean = double(rises.back() - rises.front()) / double(rises.size() - 1);
        // Edges fall on whole samples, so the mean over n periods is good to 1/n of a sample.
        EXPECT_NEAR(mean, period, 1.0 / double(rises.size() - 1));
    }
}

TEST(SfxOscillator, DutySetsTheHighShareAndWavesStayCentred) {
    struct Case {
        Wave wave;
        double duty;
        double highShare;  // share of samples above zero
    } cases[] = {{Wave::Pulse, 0.125, 0.125}, {Wave::Pulse, 0.25, 0.25}, {Wave::Pulse, 0.5, 0.5},
                 {Wave::Triangle, 0.5, 0.5},  {Wave::Saw, 0.5, 0.5},     {Wave::Sine, 0.5, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wave " << int(c.wave) << " duty " << c.duty);
        Oscillator osc(c.wave, NoiseMode::White, 1);
        double sum = 0.0;
        int high = 0;
        const int n = 44100;  // exactly 441 periods at 100 Hz
        for (int i = 0; i < n; ++i) {
            const double v = osc.Next(100.0, c.duty);
            sum += v;
            high += v > 0.0;
        }
        EXPECT_NEAR(double(high) / n, c.highShare, 0.01);
        // A pulse of +1 and -1 that is high for an eighth of the time would average -0.75. A mean
        // near zero means narrow pulses are shifted to remove that offset.
        EXPECT_NEAR(sum / n, 0.0, 0.01);
    }
}

// Counts the steps until the register returns to a state it had after the run-in, and gives 0 if
// that does not happen within 40000 steps, which is more than the longest expected cycle.
size_t LfsrPeriod(NoiseMode mode, uint32_t seed) {
    Lfsr lfsr(seed, mode);
    // Run in first, then time the cycle the register has settled on.
    for (int i = 0; i < 40000; ++i) lfsr.Step();
    const uint32_t mark = lfsr.state();
    for (size_t n = 1; n <= 40000; ++n) {
        lfsr.Step();
        if (lfsr.state() == mark) return n;
    }
    return 0;
}

TEST(SfxNoise, WhiteRunsTheLongCyclePeriodicAShortOne) {
    for (uint32_t seed : {1u, 0x1234u, 0x7FFFu, 0u}) {
        // 32767 is 2^15 - 1, each nonzero state of a 15-bit register once. The seed 0 matters
        // because a register with xor feedback would stay at zero for good.
        EXPECT_EQ(LfsrPeriod(NoiseMode::White, seed), 32767u) << "seed " << seed;
        const size_t shortCycle = LfsrPeriod(NoiseMode::Periodic, seed);
        // Rules out both a register stuck in one state, which gives 1, and a cycle that was not
        // found, which gives 0.
        EXPECT_GT(shortCycle, 1u) << "seed " << seed;
        EXPECT_LE(shortCycle, 93u) << "seed " << seed;
    }
}

TEST(SfxNoise, ClockRateSetsHowOftenTheValueChanges) {
    for (double clock : {441.0, 4410.0, 22050.0}) {
        Oscillator osc(Wave::Noise, NoiseMode::White, 0x2D6B);
        double prev = osc.Next(clock, 0.5);
        int changes = 0;
        // One second of samples, so changes divided by the clock rate is the share of clocks that
        // altered the output: about 2205 changes at 4410 Hz.
        for (int i = 1; i < kSampleRate; ++i) {
            const double v = osc.Next(clock, 0.5);
            changes += v != prev;
            prev = v;
        }
        // A fair register flips on about half its clocks.
        EXPECT_NEAR(changes / clock, 0.5, 0.1) << clock << " Hz";
    }
}

TEST(SfxFilter, LowPassKeepsLowsAndCutsHighs) {
    struct Case {
        Biquad::Kind kind;
        double tone;
        double lo, hi;  // expected output amplitude for a unit input
    } cases[] = {
        {Biquad::Kind::LowPass, 100.0, 0.95, 1.05},  {Biquad::Kind::LowPass, 10000.0, 0.0, 0.05},
        {Biquad::Kind::HighPass, 100.0, 0.0, 0.05},  {Biquad::Kind::HighPass, 10000.0, 0.95, 1.05},
        {Biquad::Kind::LowPass, 1000.0, 0.68, 0.73},  // at the cutoff: -3 dB
    };
    for (const Case& c : cases) {
        Biquad f(c.kind);
        // With a Q of 0.707 the gain at the cutoff is 0.707 as well, which is where the range 0.68
        // to 0.73 comes from.
        f.Set(1000.0, 0.707);
        double peak = 0.0;
        for (int i = 0; i < kSampleRate / 2; ++i) {
            const double y = f.Process(std::sin(2.0 * 3.14159265358979 * c.tone * i / kSampleRate));
            // The first quarter of a second is skipped so that the filter's response to the sudden
            // start does not count towards the peak.
            if (i > kSampleRate / 4) peak = std::max(peak, std::abs(y));
        }
        EXPECT_GE(peak, c.lo) << c.tone << " Hz";
        EXPECT_LE(peak, c.hi) << c.tone << " Hz";
    }
}

TEST(SfxNotes, NamesToNumbers) {
    struct Case {
        const char* name;
        // -1 marks a name that is refused. The octave belongs to the letter before the accidental
        // is applied, so B#3 is 60, the same as C4, and Cb4 is 59. G9 is 127, the top of the
        // range; a semitone more would be 128.
        int midi;
    } cases[] = {{"A4", 69},  {"C4", 60}, {"C#5", 73}, {"Db5", 73}, {"Cb4", 59}, {"B#3", 60}, {"C-1", 0},  {"G9", 127},
                 {"g#9", -1}, {"H4", -1}, {"C", -1},   {"A10", -1}, {"C#", -1},  {"x", -1},   {"E4z", -1}, {"", -1}};
    for (const Case& c : cases) EXPECT_EQ(ParseNoteName(c.name), c.midi) << "'" << c.name << "'";
    EXPECT_DOUBLE_EQ(NoteFrequency(69), 440.0);
    EXPECT_NEAR(NoteFrequency(60), 261.6256, 1e-4);
}

// In a row, a dash holds the note for another step, a dot is a rest, x is a hit at the
// instrument's own pitch and an apostrophe makes the note softer. C4 followed by two dashes thus
// lasts three steps, 0.3 s. The song plays the pattern again twelve semitones higher.
const char* kSong = R"(
tempo 150
steps_per_beat 4        # 0.1 s a step
instrument lead
  wave square
end
instrument hat
  noise white
  freq 8000
end
pattern A 8
  lead C4 - - .
  hat  x  . x . x  .   x' .
  lead E4 E4' - .       # a row may go on over several lines

end
song A A+12
)";

TEST(SfxRecipe, PatternsBecomeTimedNotes) {
    const Recipe r = ParseRecipe(kSong, "song.sfx");
    std::vector<NoteEvent> lead, hat;
    for (const NoteEvent& e : r.events) (r.instruments[e.instrument].name == "lead" ? lead : hat).push_back(e);
    struct Case {
        // The pattern is 8 steps of 0.1 s, so its second playing starts at 0.8 with C4 raised to
        // note 72. The E4 row continues at step 4, hence 0.4.
        double start, gate, freq, velocity;
    } want[] = {{0.0, 0.3, NoteFrequency(60), 1.0},  {0.4, 0.1, NoteFrequency(64), 1.0},
                {0.5, 0.2, NoteFrequency(64), 0.55}, {0.8, 0.3, NoteFrequency(72), 1.0},
                {1.2, 0.1, NoteFrequency(76), 1.0},  {1.3, 0.2, NoteFrequency(76), 0.55}};
    ASSERT_EQ(lead.size(), std::size(want));
    for (size_t i = 0; i < lead.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "lead note " << i);
        EXPECT_NEAR(lead[i].start, want[i].start, 1e-9);
        EXPECT_NEAR(lead[i].gate, want[i].gate, 1e-9);
        EXPECT_NEAR(lead[i].freq, want[i].freq, 1e-6);
        EXPECT_DOUBLE_EQ(lead[i].velocity, want[i].velocity);
    }
    // Drum hits keep their own pitch through a transposition.
    ASSERT_EQ(hat.size(), 8u);
    for (const NoteEvent& e : hat) EXPECT_DOUBLE_EQ(e.freq, 8000.0);
    // The last hit in the row is the one with the apostrophe.
    EXPECT_DOUBLE_EQ(hat.back().velocity, 0.55);
}

TEST(SfxRecipe, VoicesRepeatAndFillTheSound) {
    const Recipe r = ParseRecipe(R"(
length 2
voice
  note A4
  at 0.5
  repeat 3 0.25 12 0.5
  len 0.1
end
voice
  release 0.3
end
)",
                                 "v.sfx");
    // The repeat count includes the first sounding: three notes from the first voice and one from
    // the second.
    ASSERT_EQ(r.events.size(), 4u);
    struct Case {
        // Each repeat comes 0.25 s later, twelve semitones higher and at half the velocity of the
        // one before, so the third is at 1.0 s, 1760 Hz and 0.25.
        double start, freq, velocity;
    } want[] = {{0.5, 440.0, 1.0}, {0.75, 880.0, 0.5}, {1.0, 1760.0, 0.25}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(r.events[i].start, want[i].start, 1e-9);
        EXPECT_NEAR(r.events[i].freq, want[i].freq, 1e-6);
        EXPECT_DOUBLE_EQ(r.events[i].velocity, want[i].velocity);
        EXPECT_DOUBLE_EQ(r.events[i].gate, 0.1);
    }
    // No len: held until its release ends with the sound.
    EXPECT_NEAR(r.events[3].gate, 1.7, 1e-9);
}

TEST(SfxRecipe, VoiceStartsFromAnInstrument) {
    const Recipe r = ParseRecipe(R"(
instrument thump
  noise periodic
  gain 0.3
  release 0.2
end
voice
  use thump
  gain 0.5
  len 0.1
end
)",
                                 "u.sfx");
    ASSERT_EQ(r.events.size(), 1u);
    // The voice has an instrument entry of its own, filled from thump and then changed by the
    // settings that follow. Reaching it through the event's index is needed because entry 0 is
    // thump itself.
    const Instrument& voice = r.instruments[size_t(r.events[0].instrument)];
    EXPECT_EQ(voice.wave, Wave::Noise);
    EXPECT_EQ(voice.noise, NoiseMode::Periodic);
    EXPECT_DOUBLE_EQ(voice.env.release, 0.2);
    EXPECT_DOUBLE_EQ(voice.gain, 0.5);
    EXPECT_DOUBLE_EQ(r.instruments[0].gain, 0.3);  // the instrument itself is left alone
}

TEST(SfxRecipe, BadRecipeNamesFileAndLine) {
    struct Case {
        const char* text;
        // Counted from 1, and it names the place to mend: an open block is reported where it
        // began, and a row with too few steps on the row itself although the shortage shows at the
        // end line.
        int line;
        const char* says;
    } cases[] = {
        {"peak -3\nloudness 4\n", 2, "unknown setting 'loudness'"},
        {"voice\n  wave square\n  duty wide\nend\n", 3, "not a number"},
        {"voice\n  duty 1.5\nend\n", 2, "out of range"},
        {"voice\n  wave hum\nend\n", 2, "unknown wave"},
        {"voice\n  len 1\n  env 0.1 0.1 0.5\nend\n", 3, "takes 4 value(s)"},
        {"\n\nvoice\n  len 1\n", 3, "not closed"},
        {"end\n", 1, "without an open block"},
        {"instrument a\nend\npattern P 4\n  a C4 . . \nend\nsong P\n", 4, "has 3 of the 4 steps"},
        {"instrument a\nend\npattern P 4\n  a C4 . \n  a . . .\nend\n", 5, "runs past the 4 steps"},
        {"pattern P 2\n  lead C4 .\nend\n", 2, "no instrument named 'lead'"},
        {"instrument a\nend\npattern P 2\n  a C4 Q4\nend\n", 4, "'Q4' is not a note"},
        {"instrument a\nend\npattern P 1\n  a C4\nend\nsong P\nsong P Z\n", 7, "pattern 'Z'"},
        {"loop crossfade 0.1\nvoice\n  len 1\nend\n", 1, "needs a 'length'"},
        {"voice\nend\n", 1, "needs 'len'"},
        {"# nothing here\npeak -6\n", 2, "nothing to play"},
        {"instrument a\nend\ninstrument a\nend\n", 3, "defined twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseRecipe(c.text, "assets/sound/broken.sfx");
            // Reached when parsing succeeds; without it a recipe accepted by mistake would let the
            // case pass.
            ADD_FAILURE() << "no error";
        } catch (const RecipeError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.file(), "assets/sound/broken.sfx");
            const std::string what = e.what();
            // Searching backwards from position 0 can match at the very start and nowhere else, so
            // this tests for a prefix.
            EXPECT_EQ(what.rfind("assets/sound/broken.sfx:" + std::to_string(c.line) + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

TEST(SfxRecipe, LoadReportsTheFilePath) {
    const auto dir = ScratchDir("load");
    std::filesystem::create_directories(dir);
    const auto path = dir / "thud.sfx";
    std::ofstream(path) << "voice\n  len 0.1\n  gain loud\nend\n";
    try {
        LoadRecipe(path);
        ADD_FAILURE() << "no error";
    } catch (const RecipeError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(path.string() + ":3: ", 0), 0u) << e.what();
    }
    // A file that cannot be opened gives the same exception type as a bad recipe, so callers need
    // one handler.
    EXPECT_THROW(LoadRecipe(dir / "absent.sfx"), RecipeError);
    std::ofstream(path) << "voice\n  len 0.1\nend\n";
    // The name is the file name without its folder and extension.
    EXPECT_EQ(LoadRecipe(path).name, "thud");
    std::filesystem::remove_all(dir);
}

TEST(SfxRender, PeakLandsOnTheAskedLevelAndOneShotsEndSilent) {
    for (double peakDb : {-3.0, -12.0, -0.5}) {
        const std::string text =
            "peak " + std::to_string(peakDb) + "\nvoice\n  wave saw\n  note C3\n  len 0.3\n  lowpass 2000\nend\n";
        const Audio a = Render(ParseRecipe(text, "p.sfx"));
        const Stats s = Measure(a);
        // Turns the measured peak back into decibels: a level of -12 dB is a peak of about 0.251.
        EXPECT_NEAR(20.0 * std::log10(s.peak), peakDb, 0.01);
        EXPECT_EQ(a.samples.back(), 0.0f);
        // 0.3 s of gate plus 0.02 s of release.
        EXPECT_NEAR(s.seconds, 0.32, 0.001);  // the gate and the default release
    }
}

TEST(SfxRender, PitchHeardAsZeroCrossings) {
    for (const char* note : {"A3", "A4", "E5"}) {
        const std::string text = std::string("voice\n  wave triangle\n  note ") + note + "\n  len 1\nend\n";
        const Stats s = Measure(Render(ParseRecipe(text, "z.sfx")));
        const double f = NoteFrequency(ParseNoteName(note));
        // A steady tone crosses zero twice a period, so A4 should give 880 crossings a second,
        // here within 13.2.
        EXPECT_NEAR(s.zeroCrossingsPerSecond, 2.0 * f, 0.03 * f) << note;
    }
}

// Pitch over a stretch of a rendered sound, from its zero crossings.
double PitchBetween(const Audio& a, double from, double to) {
    size_t crossings = 0;
    // Begins one sample late so that i - 1 is a valid index when from is 0. Samples are indexed
    // directly, which takes the sound to be mono.
    for (size_t i = size_t(from * kSampleRate) + 1; i < size_t(to * kSampleRate); ++i)
        crossings += (a.samples[i - 1] < 0.0f) != (a.samples[i] < 0.0f);
    // Two crossings make a period: 264 crossings in 0.3 s are 440 Hz.
    return crossings / (2.0 * (to - from));
}

TEST(SfxRender, PitchMovesAsAsked) {
    struct Case {
        const char* moves;
        // The windows lie where the pitch is settled or its average is known. A drop starts twelve
        // semitones high and is half way down after 0.01 s, about nine above A3 on average, hence
        // 370 Hz. An arp of 5 changes note every 0.2 s, and its windows keep 0.02 s away from the
        // changes.
        double from, to, hz;
    } cases[] = {
        {"slide 12 0.5", 0.6, 0.9, 440.0}, {"slide 12 0.5", 0.0, 0.05, 230.0}, {"slide -12 0.2", 0.3, 0.9, 110.0},
        {"drop 12 0.02", 0.3, 0.9, 220.0}, {"drop 12 0.02", 0.0, 0.01, 370.0}, {"arp 5 0 12", 0.02, 0.18, 220.0},
        {"arp 5 0 12", 0.22, 0.38, 440.0}, {"arp 5 0 12", 0.42, 0.58, 220.0},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("voice\n  wave sine\n  note A3\n  len 1\n  ") + c.moves + "\nend\n";
        const Audio a = Render(ParseRecipe(text, "pitch.sfx"));
        EXPECT_NEAR(PitchBetween(a, c.from, c.to), c.hz, 0.08 * c.hz) << c.moves << " at " << c.from;
    }
}

TEST(SfxRender, InaudibleTailIsDropped) {
    // A steep exponential release is under -60 dB well before its nominal two seconds.
    const Audio a =
        Render(ParseRecipe("voice\n  wave sine\n  freq 200\n  len 0.1\n  release 2\n  curve 8\nend\n", "t.sfx"));
    const Stats s = Measure(a);
    // The nominal length is 2.1 s, the gate plus the release, so part of the tail must have been
    // cut.
    EXPECT_LT(s.seconds, 1.95);
    EXPECT_GT(s.seconds, 1.0);
    double end = 0.0;
    // Looks at the stretch just before the end but leaves out the last 200 frames, about 4.5 ms,
    // because a one-shot has to finish at zero.
    for (size_t i = a.frames() - 2000; i < a.frames() - 200; ++i) end = std::max(end, double(std::abs(a.samples[i])));
    EXPECT_GT(end, 0.0005);  // what is kept still reaches the edge of hearing
}

// Largest second difference around the loop, the join included. A smooth tone keeps it tiny;
// any jump, at the join or inside the crossfade, shows up at the jump's full size.
double LargestBend(const Audio& a) {
    const size_t n = a.frames();
    // The index wraps, so the frame after the last is the first, just as in a playing loop.
    auto at = [&](size_t i) { return double(a.samples[(i % n) * a.channels]); };
    double bend = 0.0;
    // Running from n to 2n visits each frame once and keeps i - 1 from going below zero.
    for (size_t i = n; i < 2 * n; ++i) bend = std::max(bend, std::abs(at(i + 1) - 2.0 * at(i) + at(i - 1)));
    return bend;
}

TEST(SfxRender, LoopsJoinWithoutAClick) {
    struct Case {
        const char* what;
        const char* text;
    } cases[] = {
        // 123.4 Hz does not fit a whole number of periods into the loop: the crossfade must hide it.
        {"crossfade", "length 1\nloop crossfade 0.05\nvoice\n  wave sine\n  freq 123.4\nend\n"},
        // The last note rings on past the end; that ring must come round over the start.
        {"wrap", R"(
tempo 120
loop wrap
instrument pad
  wave sine
  release 0.4
end
pattern A 8
  pad C3 - - E3 - - C3 -
end
song A
)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Audio a = Render(ParseRecipe(c.text, "loop.sfx"));
        const Stats s = Measure(a);
        // Silence would join perfectly, so a loud enough signal is required first.
        ASSERT_GT(s.peak, 0.5);
        // Neither the crossfade nor the ringing release may lengthen the loop. The pattern's 8
        // steps at tempo 120 last 0.125 s each, which makes exactly one second.
        EXPECT_NEAR(s.seconds, 1.0, 1e-4);
        // A full-scale sine at 123.4 Hz bends by about 0.0003 a sample, so the limit leaves room
        // for the tones while still catching a small jump.
        EXPECT_LT(LargestBend(a), 0.01);
        // Still sounding into the join, not faded out to hide it.
        double tail = 0.0;
        for (size_t i = a.frames() - 441; i < a.frames(); ++i) tail += double(a.samples[i]) * a.samples[i];
        // This is the root mean square over the last 441 frames, or 10 ms.
        EXPECT_GT(std::sqrt(tail / 441), 0.1);
    }
}

TEST(SfxRender, EchoRepeatsAtTheDelayAndFades) {
    const Audio a = Render(ParseRecipe(
        "peak -6\necho 0.1 0.5 1\nvoice\n  wave square\n  freq 1000\n  len 0.01\n  release 0.001\nend\n", "echo.sfx"));
    auto peakNear = [&](double t) {
        double p = 0.0;
        // The window of 0.012 s covers the 0.01 s note and its 0.001 s release without reaching
        // the next repeat. The second condition stops at the end of the sound.
        for (size_t i = size_t(t * kSampleRate); i < size_t((t + 0.012) * kSampleRate) && i < a.frames(); ++i)
            p = std::max(p, double(std::abs(a.samples[i])));
        return p;
    };
    const double dry = peakNear(0.0);
    ASSERT_GT(dry, 0.3);
    EXPECT_LT(peakNear(0.05), 0.02 * dry);  // silence between the repeats
    // The first repeat comes back at full level, as the third echo value is 1, and each later one
    // is half the one before because of the 0.5.
    EXPECT_NEAR(peakNear(0.1) / dry, 1.0, 0.1);
    EXPECT_NEAR(peakNear(0.2) / dry, 0.5, 0.05);
    EXPECT_NEAR(peakNear(0.3) / dry, 0.25, 0.03);
}

TEST(SfxRender, BitsLimitTheLevelsAVoiceUses) {
    struct Case {
        int bits;
        // The limit is 2^bits + 1: with 2 bits, two levels above zero, two below and zero itself
        // make 5.
        size_t most;  // distinct sample values at most, sign included
    } cases[] = {{2, 5}, {3, 9}, {5, 33}};
    for (const Case& c : cases) {
        Instrument inst;
        inst.wave = Wave::Sine;
        inst.bits = c.bits;
        inst.env = {0.05, 0.1, 0.3, 0.1, 0.0};
        NoteEvent note;
        note.freq = 330.0;
        note.gate = 0.3;
        std::vector<float> out(size_t(0.5 * kSampleRate), 0.0f);
        RenderNote(inst, note, 1, 1, out, 0);
        const std::set<float> levels(out.begin(), out.end());
        EXPECT_LE(levels.size(), c.most) << c.bits << " bits";
        // The upper limit alone would accept silence, so nearly all the levels must occur; two may
        // be absent.
        EXPECT_GE(levels.size(), c.most - 2) << c.bits << " bits";
    }
}

TEST(SfxRender, ShippedRecipesBuildAndLoopsAreSeamless) {
    // The build has to define MIRELLO_SOURCE_DIR as the root of the source tree.
    const std::filesystem::path dir = std::filesystem::path(MIRELLO_SOURCE_DIR) / "assets" / "sound";
    std::vector<std::filesystem::path> recipes;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".sfx") recipes.push_back(entry.path());
    // With no recipes found the loop below would check nothing and still pass.
    ASSERT_FALSE(recipes.empty());
    for (const auto& path : recipes) {
        SCOPED_TRACE(path.filename().string());
        const Recipe r = LoadRecipe(path);
        const Audio a = Render(r);
        const Stats s = Measure(a);
        EXPECT_GT(s.seconds, 0.01);
        EXPECT_LT(s.seconds, 90.0);
        EXPECT_NEAR(20.0 * std::log10(s.peak), r.peakDb, 0.05);
        if (r.loop != LoopMode::None) {
            // The join is measured against the sound's own steps, since noise jumps far between
            // samples anyway and a fixed limit would not suit both noise and soft tones.
            EXPECT_LE(JoinStep(a), 1.5 * LargestInnerStep(a));
        } else {
            EXPECT_EQ(a.samples.back(), 0.0f);
        }
    }
}

TEST(SfxRender, SameRecipeSameBytesAndTheSeedMatters) {
    // The recipe mixes noise, echo and a moving filter so that hidden state carried from one
    // rendering to the next would change the bytes.
    const std::string text = std::string("seed 5\necho 0.1 0.4 0.3\n") + kSong +
                             "voice\n  noise periodic\n  freq 3000\n  len 0.5\n  lowpass 4000 300 0.4\nend\n";
    const std::vector<uint8_t> first = EncodeWav(Render(ParseRecipe(text, "d.sfx")));
    const std::vector<uint8_t> second = EncodeWav(Render(ParseRecipe(text, "d.sfx")));
    EXPECT_EQ(first, second);
    std::string reseeded = text;
    // Replaces just the six characters of the seed setting, so any difference in the output comes
    // from the seed.
    reseeded.replace(reseeded.find("seed 5"), 6, "seed 6");
    EXPECT_NE(EncodeWav(Render(ParseRecipe(reseeded, "d.sfx"))), first);
}

TEST(SfxRender, StereoPanPlacesAVoice) {
    struct Case {
        // In the middle each side gets 0.7071, whose squares add up to 1, so the power stays the
        // same as at either edge.
        double pan, left, right;
    } cases[] = {{-1.0, 1.0, 0.0}, {0.0, 0.7071, 0.7071}, {1.0, 0.0, 1.0}};
    for (const Case& c : cases) {
        Instrument inst;
        inst.pan = c.pan;
        NoteEvent note;
        note.freq = 100.0;
        note.gate = 0.2;
        // Left and right samples alternate: 8820 frames of two samples, 0.2 s in all.
        std::vector<float> out(2 * 8820, 0.0f);
        RenderNote(inst, note, 1, 2, out, 0);
        const size_t f = 4410;  // well into the held part of the note
        // Frame f has its left sample at 2f and its right one directly after it.
        EXPECT_NEAR(std::abs(out[2 * f]), c.left, 1e-3) << "pan " << c.pan;
        EXPECT_NEAR(std::abs(out[2 * f + 1]), c.right, 1e-3) << "pan " << c.pan;
    }
}

}  // namespace
}  // namespace mirello::sfx
