/*
 * Turns recipe text into a Recipe holding instruments and a flat list of timed notes, or throws a
 * RecipeError that carries the line at fault. LoadRecipe reads a file for ParseRecipe, which runs
 * one Parser over the text: lines are split into words and handed to a method chosen by the open
 * block. Events are made after the last line, song first and voices second, so a song may name
 * patterns defined further down and tempo, length and loop count wherever they stand. Instruments
 * must be defined above their use, because names are looked up at once.
 */
#include "sfx/Recipe.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace mirello::sfx {
namespace {

// Velocity of a pattern note written with a trailing apostrophe, such as C4'.
constexpr double kSoftVelocity = 0.55;
constexpr int kMaxPatternSteps = 1024;

// One instrument's row in a pattern, with one token per step and bar marks left out. lastLine is
// the latest source line that added to the row, so a short row is reported where it stopped.
struct PatternLine {
    int instrument = 0;
    std::vector<std::string> tokens;
    int lastLine = 0;
};

struct Pattern {
    int steps = 0;
    std::vector<PatternLine> lines;
};

// The line is kept because the pattern is looked up in BuildSong, when line_ already stands at the
// end of the text.
struct SongEntry {
    std::string pattern;
    int transpose = 0;
    int line = 0;
};

// A voice is an instrument with one placement of its own.
struct Voice {
    // An index rather than a pointer, since recipe_.instruments grows as later blocks open and may
    // move its elements.
    int instrument = 0;
    int line = 0;
    double at = 0.0;
    // Empty means the voice fills the sound; PlaceVoices works out the gate.
    std::optional<double> len;
    int repeats = 1;
    double interval = 0.0;
    // Both repeat changes build up: the second repeat is shifted by twice repeatSemis and scaled
    // by repeatGain squared.
    double repeatSemis = 0.0;
    double repeatGain = 1.0;
};

// Good for a single Run(), which moves the recipe out. The text is held as a view, so the caller's
// buffer must stay alive until Run() returns.
class Parser {
public:
    Parser(std::string_view text, std::string file) : text_(text), file_(std::move(file)) {}

    Recipe Run();

private:
    enum class Block { None, Voice, Instrument, Pattern };

    // Reports the line being read. Checks made after that line has passed need FailAt with a
    // remembered line number.
    [[noreturn]] void Fail(const std::string& message) const { throw RecipeError(file_, line_, message); }
    [[noreturn]] void FailAt(int line, const std::string& message) const { throw RecipeError(file_, line, message); }

    void Need(const std::vector<std::string>& w, size_t min, size_t max) const;
    double Number(const std::string& word) const;
    double Number(const std::string& word, double lo, double hi) const;
    int Integer(const std::string& word, int lo, int hi) const;
    int InstrumentIndex(const std::string& name) const;

    void TopLevel(const std::vector<std::string>& w);
    bool InstrumentParam(Instrument& inst, const std::vector<std::string>& w);
    void VoiceParam(const std::vector<std::string>& w);
    void PatternRow(const std::vector<std::string>& w);
    FilterSettings Filter(const std::vector<std::string>& w) const;
    void CloseBlock();
    void BuildSong();
    void PlaceVoices();

    std::string_view text_;
    std::string file_;
    // Counts from 1: Run raises it before a line is handled.
    int line_ = 0;
    Recipe recipe_;
    Block block_ = Block::None;
    int blockLine_ = 0;
    std::string patternName_;
    Pattern pattern_;
    Voice voice_;
    // Holds named instruments alone. The private instrument of a voice is not entered, so 'use'
    // and pattern rows cannot reach it.
    std::map<std::string, int> instrumentByName_;
    std::map<std::string, Pattern> patterns_;
    // Several 'song' lines add to one list, in the order they are read.
    std::vector<SongEntry> song_;
    std::vector<Voice> voices_;
    double tempo_ = 120.0;
    int stepsPerBeat_ = 4;
    int loopLine_ = 0;
    int lastLine_ = 0;
};

// Returns an empty list for a blank or comment line. Run skips those, which is what lets the
// handlers read w[0] without a check.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        // A '#' that starts a word opens a comment; inside a word it is a sharp (C#4).
        if (line[i] == '#') break;
        size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
        words.emplace_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// Checks the number of values after the keyword, bounds included. `w` must hold at least the
// keyword, or the unsigned subtraction would wrap. For example, 'env 0 1 0.5' has three values
// where four are wanted.
void Parser::Need(const std::vector<std::string>& w, size_t min, size_t max) const {
    const size_t n = w.size() - 1;
    if (n < min || n > max) {
        std::string want = min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max);
        Fail("'" + w[0] + "' takes " + want + " value(s), got " + std::to_string(n));
    }
}

double Parser::Number(const std::string& word) const {
    double v = 0.0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, v);
    // The whole word has to be used up, so "1.5s" fails. from_chars also reads "inf" and "nan",
    // which would slip through later range checks, hence the isfinite test.
    if (ec != std::errc() || ptr != end || !std::isfinite(v)) Fail("'" + word + "' is not a number");
    return v;
}

double Parser::Number(const std::string& word, double lo, double hi) const {
    const double v = Number(word);
    if (v < lo || v > hi) {
        std::ostringstream s;
        s << "'" << word << "' is out of range " << lo << " to " << hi;
        Fail(s.str());
    }
    return v;
}

// Goes through a double, so "4.0" and "1e3" pass as whole numbers. The range is checked before the
// cast, which therefore cannot overflow.
int Parser::Integer(const std::string& word, int lo, int hi) const {
    const double v = Number(word, lo, hi);
    if (v != std::floor(v)) Fail("'" + word + "' is not a whole number");
    return int(v);
}

int Parser::InstrumentIndex(const std::string& name) const {
    auto it = instrumentByName_.find(name);
    if (it == instrumentByName_.end()) Fail("no instrument named '" + name + "'");
    return it->second;
}

// Reads a cutoff with an optional sweep and resonance. 'lowpass 4000 200 0.5 q 2' becomes a glide
// from 4000 to 200 Hz over half a second with q 2.
FilterSettings Parser::Filter(const std::vector<std::string>& w) const {
    std::vector<std::string> args(w.begin() + 1, w.end());
    FilterSettings f;
    f.on = true;
    // Taking the q pair off the end first leaves one value for a fixed cutoff or three for a
    // sweep, so the count alone tells them apart.
    if (args.size() >= 2 && args[args.size() - 2] == "q") {
        f.q = Number(args.back(), 0.1, 20.0);
        args.resize(args.size() - 2);
    }
    if (args.size() != 1 && args.size() != 3)
        Fail("'" + w[0] + "' takes <hz> or <hz> <to hz> <seconds>, optionally followed by q <value>");
    // The same ceiling Biquad::Set clamps to; checking here turns a cutoff that is too high into
    // an error instead of a silent change.
    const double top = 0.45 * kSampleRate;
    f.cutoff.from = Number(args[0], 10.0, top);
    // Equal ends keep a fixed cutoff steady at whatever time the glide is read.
    f.cutoff.to = f.cutoff.from;
    if (args.size() == 3) {
        f.cutoff.to = Number(args[1], 10.0, top);
        f.cutoff.seconds = Number(args[2], 0.0, 600.0);
    }
    return f;
}

// Shared by instrument blocks and voices. It returns false for an unknown keyword alone, leaving
// the caller to word that error, while bad values throw. Settings apply in the order written, so a
// later one overrides an earlier one.
bool Parser::InstrumentParam(Instrument& inst, const std::vector<std::string>& w) {
    const std::string& k = w[0];
    if (k == "wave") {
        Need(w, 1, 1);
        const std::string& v = w[1];
        if (v == "square") {
            inst.wave = Wave::Pulse;
            // 'square' resets the duty and 'pulse' leaves it alone. 'duty 0.25' followed by 'wave
            // square' therefore ends at 0.5, while the reverse order ends at 0.25.
            inst.duty = 0.5;
        } else if (v == "pulse") {
            inst.wave = Wave::Pulse;
        } else if (v == "triangle") {
            inst.wave = Wave::Triangle;
        } else if (v == "saw") {
            inst.wave = Wave::Saw;
        } else if (v == "sine") {
            inst.wave = Wave::Sine;
        } else if (v == "noise") {
            inst.wave = Wave::Noise;
        } else {
            Fail("unknown wave '" + v + "' (square, pulse, triangle, saw, sine, noise)");
        }
    } else if (k == "noise") {
        Need(w, 1, 1);
        // Choosing a noise mode also selects the noise wave, so 'wave noise' is not needed beside
        // it.
        inst.wave = Wave::Noise;
        if (w[1] == "white") {
            inst.noise = NoiseMode::White;
        } else if (w[1] == "periodic") {
            inst.noise = NoiseMode::Periodic;
        } else {
            Fail("unknown noise '" + w[1] + "' (white, periodic)");
        }
    } else if (k == "duty") {
        Need(w, 1, 1);
        inst.duty = Number(w[1], 0.01, 0.99);
    } else if (k == "env") {
        Need(w, 4, 4);
        inst.env.attack = Number(w[1], 0.0, 60.0);
        inst.env.decay = Number(w[2], 0.0, 60.0);
        inst.env.sustain = Number(w[3], 0.0, 1.0);
        inst.env.release = Number(w[4], 0.0, 60.0);
    } else if (k == "attack" || k == "decay" || k == "release") {
        Need(w, 1, 1);
        const double v = Number(w[1], 0.0, 60.0);
        (k == "attack" ? inst.env.attack : k == "decay" ? inst.env.decay : inst.env.release) = v;
    } else if (k == "sustain") {
        Need(w, 1, 1);
        inst.env.sustain = Number(w[1], 0.0, 1.0);
    } else if (k == "curve") {
        Need(w, 1, 1);
        inst.env.curve = Number(w[1], -20.0, 20.0);
    } else if (k == "gain") {
        Need(w, 1, 1);
        inst.gain = Number(w[1], 0.0, 8.0);
    } else if (k == "pan") {
        Need(w, 1, 1);
        inst.pan = Number(w[1], -1.0, 1.0);
    } else if (k == "freq") {
        Need(w, 1, 1);
        // For noise this is the rate at which the shift register is stepped rather than a pitch,
        // so values above hearing still change the sound.
        inst.freq = Number(w[1], 1.0, 200000.0);
    } else if (k == "note") {
        Need(w, 1, 1);
        const int midi = ParseNoteName(w[1]);
        if (midi < 0) Fail("'" + w[1] + "' is not a note (e.g. A4, C#5, Eb3)");
        // 'note' and 'freq' write the same field; whichever comes last counts.
        inst.freq = NoteFrequency(midi);
    } else if (k == "slide") {
        Need(w, 2, 2);
        // Begins at the written pitch, moves by the given semitones over the given seconds and
        // then stays there.
        inst.slide = {0.0, Number(w[1], -96.0, 96.0), Number(w[2], 0.0, 60.0)};
    } else if (k == "drop") {
        Need(w, 2, 2);
        inst.pitchDrop = Number(w[1], -96.0, 96.0);
        // RenderNote's pitch starts off by the whole drop and closes in on the note exponentially
        // with this time constant. The lower bound keeps the divisor above zero.
        inst.pitchDropTime = Number(w[2], 0.0001, 60.0);
    } else if (k == "vibrato") {
        Need(w, 2, 3);
        inst.vibratoRate = Number(w[1], 0.0, 100.0);
        inst.vibratoDepth = Number(w[2], 0.0, 24.0);
        // Leaving the delay out resets it to zero, even if 'use' copied another value in.
        inst.vibratoDelay = w.size() > 3 ? Number(w[3], 0.0, 60.0) : 0.0;
    } else if (k == "arp") {
        if (w.size() < 3) Fail("'arp' takes <rate> and at least one semitone offset");
        inst.arpRate = Number(w[1], 0.1, 1000.0);
        // The new list replaces the old one; without the clear, offsets copied by 'use' would stay
        // in front.
        inst.arp.clear();
        for (size_t i = 2; i < w.size(); ++i) inst.arp.push_back(Number(w[i], -96.0, 96.0));
    } else if (k == "tremolo") {
        Need(w, 2, 2);
        inst.tremoloRate = Number(w[1], 0.0, 1000.0);
        inst.tremoloDepth = Number(w[2], 0.0, 1.0);
    } else if (k == "pwm") {
        Need(w, 2, 2);
        inst.pwmRate = Number(w[1], 0.0, 100.0);
        // Around a duty of 0.5 the widest swing covers 0.01 to 0.99, the same limits RenderNote
        // clamps to.
        inst.pwmDepth = Number(w[2], 0.0, 0.49);
    } else if (k == "bits") {
        Need(w, 1, 1);
        inst.bits = Integer(w[1], 1, 16);
    } else if (k == "lowpass") {
        inst.lowpass = Filter(w);
    } else if (k == "highpass") {
        inst.highpass = Filter(w);
    } else {
        return false;
    }
    return true;
}

// Handles placement and 'use', and passes the rest on to the voice's private instrument.
void Parser::VoiceParam(const std::vector<std::string>& w) {
    const std::string& k = w[0];
    if (k == "at") {
        Need(w, 1, 1);
        voice_.at = Number(w[1], 0.0, 600.0);
    } else if (k == "len") {
        Need(w, 1, 1);
        voice_.len = Number(w[1], 0.0, 600.0);
    } else if (k == "repeat") {
        Need(w, 2, 4);
        // The count includes the first hit. 'repeat 4 0.1 2 0.5' plays at 0, 0.1, 0.2 and 0.3 s
        // after 'at', raised by 0, 2, 4 and 6 semitones, with gains 1, 0.5, 0.25 and 0.125.
        voice_.repeats = Integer(w[1], 1, 1000);
        voice_.interval = Number(w[2], 0.0, 60.0);
        voice_.repeatSemis = w.size() > 3 ? Number(w[3], -48.0, 48.0) : 0.0;
        voice_.repeatGain = w.size() > 4 ? Number(w[4], 0.0, 4.0) : 1.0;
    } else if (k == "use") {
        Need(w, 1, 1);
        Instrument& inst = recipe_.instruments[size_t(voice_.instrument)];
        const std::string name = inst.name;
        // Copies the whole instrument, so sound settings written above 'use' in the voice are lost
        // and overrides belong below it. The named instrument itself stays unchanged.
        inst = recipe_.instruments[size_t(InstrumentIndex(w[1]))];
        inst.name = name;
    } else if (!InstrumentParam(recipe_.instruments[voice_.instrument], w)) {
        Fail("unknown setting '" + k + "' in voice");
    }
}

// A row may run over several lines: lines naming the same instrument continue its row.
void Parser::PatternRow(const std::vector<std::string>& w) {
    const int instrument = InstrumentIndex(w[0]);
    PatternLine* row = nullptr;
    for (PatternLine& r : pattern_.lines)
        if (r.instrument == instrument) row = &r;
    if (!row) {
        pattern_.lines.push_back(PatternLine{instrument, {}, line_});
        row = &pattern_.lines.back();
    }
    row->lastLine = line_;
    for (size_t i = 1; i < w.size(); ++i) {
        const std::string& t = w[i];
        // Bar marks help the eye and take up no step.
        if (t == "|") continue;
        std::string base = t;
        // The apostrophe is dropped for this check alone; the stored token keeps it for BuildSong.
        // Holds and rests are compared with it still on, so "-'" is refused.
        if (!base.empty() && base.back() == '\'') base.pop_back();
        if (t != "-" && t != "." && base != "x" && ParseNoteName(base) < 0)
            Fail("'" + t + "' is not a note, x, - (hold) or . (rest)");
        row->tokens.push_back(t);
    }
    // Too many steps can be reported at once, but a short row has to wait for CloseBlock because
    // further lines may continue it.
    if (int(row->tokens.size()) > pattern_.steps)
        Fail("row '" + w[0] + "' runs past the " + std::to_string(pattern_.steps) + " steps of pattern '" +
             patternName_ + "'");
}

// Runs while no block is open. One-line settings are stored directly, while 'voice', 'instrument'
// and 'pattern' set block_ so that the following lines go elsewhere.
void Parser::TopLevel(const std::vector<std::string>& w) {
    const std::string& k = w[0];
    if (k == "channels") {
        Need(w, 1, 1);
        recipe_.channels = Integer(w[1], 1, 2);
    } else if (k == "length") {
        Need(w, 1, 1);
        recipe_.length = Number(w[1], 0.001, 600.0);
    } else if (k == "peak") {
        Need(w, 1, 1);
        recipe_.peakDb = Number(w[1], -60.0, 0.0);
    } else if (k == "seed") {
        Need(w, 1, 1);
        recipe_.seed = uint32_t(Integer(w[1], 0, 2147483647));
    } else if (k == "loop") {
        Need(w, 1, 2);
        // Remembered because the loop settings are checked against length and song after the last
        // line.
        loopLine_ = line_;
        if (w[1] == "wrap" && w.size() == 2) {
            recipe_.loop = LoopMode::Wrap;
        } else if (w[1] == "crossfade" && w.size() == 3) {
            recipe_.loop = LoopMode::Crossfade;
            recipe_.crossfade = Number(w[2], 0.001, 60.0);
        } else {
            Fail("'loop' takes 'wrap' or 'crossfade <seconds>'");
        }
    } else if (k == "echo") {
        Need(w, 3, 3);
        recipe_.echoDelay = Number(w[1], 0.001, 5.0);
        // Staying below 1 makes the repeats die away and gives EchoTail a negative logarithm to
        // divide by.
        recipe_.echoFeedback = Number(w[2], 0.0, 0.95);
        recipe_.echoMix = Number(w[3], 0.0, 2.0);
    } else if (k == "tempo") {
        Need(w, 1, 1);
        tempo_ = Number(w[1], 1.0, 1000.0);
    } else if (k == "steps_per_beat") {
        Need(w, 1, 1);
        stepsPerBeat_ = Integer(w[1], 1, 64);
    } else if (k == "song") {
        if (w.size() < 2) Fail("'song' lists at least one pattern");
        for (size_t i = 1; i < w.size(); ++i) {
            SongEntry e;
            e.line = line_;
            // The first sign splits name from transposition: 'bass-3' is pattern 'bass' three
            // semitones down. Without a sign the position is npos and substr takes the whole word.
            const size_t sign = w[i].find_first_of("+-");
            e.pattern = w[i].substr(0, sign);
            // from_chars does not accept a leading plus, so '+' is skipped while '-' stays part of
            // the number.
            if (sign != std::string::npos) e.transpose = Integer(w[i].substr(sign + (w[i][sign] == '+')), -48, 48);
            song_.push_back(e);
        }
    } else if (k == "voice") {
        Need(w, 0, 0);
        block_ = Block::Voice;
        voice_ = Voice{};
        voice_.line = line_;
        // The index the instrument pushed below will get, so it has to be taken before the push.
        voice_.instrument = int(recipe_.instruments.size());
        Instrument inst;
        inst.name = "voice@" + std::to_string(line_);
        recipe_.instruments.push_back(inst);
    } else if (k == "instrument") {
        Need(w, 1, 1);
        if (instrumentByName_.count(w[1])) Fail("instrument '" + w[1] + "' is defined twice");
        block_ = Block::Instrument;
        instrumentByName_[w[1]] = int(recipe_.instruments.size());
        Instrument inst;
        inst.name = w[1];
        recipe_.instruments.push_back(inst);
    } else if (k == "pattern") {
        Need(w, 2, 2);
        if (patterns_.count(w[1])) Fail("pattern '" + w[1] + "' is defined twice");
        // BuildSong would look for the wrong pattern, because a song entry is cut at its first
        // sign.
        if (w[1].find_first_of("+-") != std::string::npos) Fail("a pattern name cannot hold + or -");
        block_ = Block::Pattern;
        patternName_ = w[1];
        pattern_ = Pattern{};
        pattern_.steps = Integer(w[2], 1, kMaxPatternSteps);
    } else if (k == "end") {
        Fail("'end' without an open block");
    } else {
        Fail("unknown setting '" + k + "'");
    }
    // No block was open on entry, so an open one now was opened by this line.
    if (block_ != Block::None) blockLine_ = line_;
}

// Files the finished block. An instrument needs nothing here, as its settings went straight into
// the recipe. Pattern rows must be full, because BuildSong reads one token for every step.
void Parser::CloseBlock() {
    if (block_ == Block::Voice) voices_.push_back(voice_);
    if (block_ == Block::Pattern) {
        for (const PatternLine& row : pattern_.lines)
            if (int(row.tokens.size()) != pattern_.steps)
                FailAt(row.lastLine, "row '" + recipe_.instruments[size_t(row.instrument)].name + "' has " +
                                         std::to_string(row.tokens.size()) + " of the " +
                                         std::to_string(pattern_.steps) + " steps of pattern '" + patternName_ + "'");
        patterns_[patternName_] = std::move(pattern_);
    }
    block_ = Block::None;
}

// Lays the song's patterns end to end and turns rows into events. A row sounds one note at a time,
// while rows of the same pattern run side by side.
void Parser::BuildSong() {
    if (song_.empty()) return;
    // Seconds per step: tempo 120 with 4 steps per beat gives 60 / 120 / 4 = 0.125.
    const double step = 60.0 / tempo_ / stepsPerBeat_;
    // Counted in whole steps and multiplied out per note, so rounding does not build up over a
    // long song.
    int offset = 0;
    for (const SongEntry& e : song_) {
        auto it = patterns_.find(e.pattern);
        if (it == patterns_.end()) FailAt(e.line, "song names pattern '" + e.pattern + "', which is not defined");
        const Pattern& p = it->second;
        for (const PatternLine& row : p.lines) {
            std::optional<NoteEvent> open;
            auto close = [&](int at) {
                if (!open) return;
                // The gate runs from the note's start to the step that ends it. With steps of
                // 0.125 s, 'C4 - - .' from step 0 is closed at step 3 and gets 0.375.
                open->gate = (offset + at) * step - open->start;
                recipe_.events.push_back(*open);
                open.reset();
            };
            for (int i = 0; i < p.steps; ++i) {
                const std::string& t = row.tokens[size_t(i)];
                // A hold leaves the open note running. With none open, as at the start of a row,
                // it is silent.
                if (t == "-") continue;
                close(i);
                if (t == ".") continue;
                NoteEvent n;
                n.start = (offset + i) * step;
                n.instrument = row.instrument;
                // What is left is a hit or a note name that PatternRow has accepted, so `base` is
                // not empty and parses again.
                std::string base = t;
                if (base.back() == '\'') {
                    base.pop_back();
                    n.velocity = kSoftVelocity;
                }
                // Drum hits keep their pitch when the song is transposed.
                n.freq = base == "x" ? recipe_.instruments[size_t(row.instrument)].freq
                                     : NoteFrequency(ParseNoteName(base) + e.transpose);
                open = n;
            }
            // A note still sounding at the end of the pattern stops there; a hold at the start of
            // the next pattern does not carry it on.
            close(p.steps);
        }
        offset += p.steps;
    }
    const double songLength = offset * step;
    // A wrapped loop without a length takes the song's, such as 32 steps of 0.125 s = 4 s.
    // PlaceVoices relies on this to size voices without 'len'.
    if (recipe_.loop == LoopMode::Wrap && recipe_.length == 0.0) recipe_.length = songLength;
}

// Turns voices into events, one per repeat. Needs the final length, so it runs after BuildSong.
void Parser::PlaceVoices() {
    for (const Voice& v : voices_) {
        const Instrument& inst = recipe_.instruments[size_t(v.instrument)];
        double gate = 0.0;
        if (v.len) {
            // A written length is the gate alone; the release follows it.
            gate = *v.len;
        } else if (recipe_.length > 0.0) {
            // Without its own length a voice fills the sound (engine loops run into the crossfade).
            const double total = recipe_.length + (recipe_.loop == LoopMode::Crossfade ? recipe_.crossfade : 0.0);
            // A one-shot leaves room for the release: length 2, start 0.5 and release 0.3 give a
            // gate of 1.2. A loop needs no such room, since its release rings into the crossfade
            // or wraps to the start.
            gate = total - v.at - (recipe_.loop == LoopMode::None ? inst.env.release : 0.0);
            if (gate <= 0.0) FailAt(v.line, "voice starts after the end of the sound");
        } else {
            FailAt(v.line, "voice needs 'len' when the sound has no 'length'");
        }
        double gain = 1.0;
        for (int r = 0; r < v.repeats; ++r) {
            NoteEvent n;
            n.start = v.at + r * v.interval;
            // Repeats share the first hit's gate, even though they start later.
            n.gate = gate;
            n.freq = inst.freq * std::exp2(r * v.repeatSemis / 12.0);
            n.instrument = v.instrument;
            n.velocity = gain;
            recipe_.events.push_back(n);
            // Scaled after the push, so the first hit plays at full gain.
            gain *= v.repeatGain;
        }
    }
}

// Reads the lines in one pass, then checks what depends on several settings, then builds the
// events.
Recipe Parser::Run() {
    size_t pos = 0;
    // The bound includes the end so that the last line is read even without a newline. `pos` then
    // moves past the size, which ends the loop.
    while (pos <= text_.size()) {
        size_t eol = text_.find('\n', pos);
        if (eol == std::string_view::npos) eol = text_.size();
        std::string_view raw = text_.substr(pos, eol - pos);
        pos = eol + 1;
        ++line_;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const std::vector<std::string> w = Words(raw);
        if (w.empty()) continue;
        lastLine_ = line_;
        // Caught before the handlers, so 'end' closes whichever block is open; TopLevel sees it
        // only when there is nothing to close.
        if (w[0] == "end" && block_ != Block::None) {
            Need(w, 0, 0);
            CloseBlock();
            continue;
        }
        switch (block_) {
            case Block::None: TopLevel(w); break;
            case Block::Voice: VoiceParam(w); break;
            case Block::Instrument:
                // No instrument is added while a block is open, so the last one is the one this
                // block defines.
                if (!InstrumentParam(recipe_.instruments.back(), w))
                    Fail("unknown setting '" + w[0] + "' in instrument");
                break;
            case Block::Pattern: PatternRow(w); break;
        }
    }
    if (block_ != Block::None) FailAt(blockLine_, "block is not closed with 'end'");
    if (recipe_.loop == LoopMode::Crossfade) {
        // Unlike a wrapped loop, a crossfaded one does not take its length from the song.
        if (recipe_.length == 0.0) FailAt(loopLine_, "a crossfaded loop needs a 'length'");
        if (recipe_.crossfade >= recipe_.length) FailAt(loopLine_, "crossfade is as long as the loop");
    }
    if (recipe_.loop == LoopMode::Wrap && song_.empty() && recipe_.length == 0.0)
        FailAt(loopLine_, "a wrapped loop needs a song or a 'length'");
    // The order matters twice: voices may need the length set by the song, and an event's position
    // in the list picks its noise seed in Render.
    BuildSong();
    PlaceVoices();
    if (recipe_.events.empty()) FailAt(std::max(lastLine_, 1), "nothing to play: no voice and no song");
    // A member is not moved on return by itself; without std::move the whole recipe would be
    // copied.
    return std::move(recipe_);
}

}  // namespace

// The base class is built first, so `file` is still intact for the message before it is moved into
// file_.
RecipeError::RecipeError(std::string file, int line, const std::string& message)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + message), file_(std::move(file)), line_(line) {}

int ParseNoteName(std::string_view token) {
    // Semitones above C, indexed by letter from A.
    static constexpr int kPitchClass[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (token.size() < 2) return -1;
    const char letter = char(std::toupper(static_cast<unsigned char>(token[0])));
    if (letter < 'A' || letter > 'G') return -1;
    int pc = kPitchClass[letter - 'A'];
    size_t i = 1;
    // The first character is already taken as the letter, so "b4" is B and "bb4" is B flat.
    if (token[i] == '#') {
        ++pc;
        ++i;
    } else if (token[i] == 'b') {
        --pc;
        ++i;
    }
    if (i >= token.size()) return -1;
    int octave = 0;
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data() + i, end, octave);
    if (ec != std::errc() || ptr != end || octave < -1 || octave > 9) return -1;
    // C4 gives (4 + 1) * 12 + 0 = 60. An accidental may cross the octave: Cb4 has pitch class -1
    // and gives 59, the same as B3. The range check then drops results such as G#9, which would be
    // 128.
    const int midi = (octave + 1) * 12 + pc;
    return midi >= 0 && midi <= 127 ? midi : -1;
}

Recipe ParseRecipe(std::string_view text, const std::string& file) {
    Recipe r = Parser(text, file).Run();
    r.file = file;
    r.name = std::filesystem::path(file).stem().string();
    return r;
}

Recipe LoadRecipe(const std::filesystem::path& path) {
    // Binary mode passes line endings through untouched; Run strips the carriage return.
    std::ifstream f(path, std::ios::binary);
    if (!f) throw RecipeError(path.string(), 0, "cannot open");
    std::ostringstream s;
    s << f.rdbuf();
    return ParseRecipe(s.str(), path.string());
}

}  // namespace mirello::sfx
