// Builds one sound: mirello_sfx [--stats] <recipe.sfx> <out.wav>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "sfx/Recipe.hpp"
#include "sfx/Synth.hpp"
#include "sfx/Wav.hpp"

namespace {

// Amplitude to decibels: 1.0 gives 0 and 0.5 about -6.02. Zero gets -999, as its logarithm is
// minus infinity.
double Db(double v) { return v > 0.0 ? 20.0 * std::log10(v) : -999.0; }

}  // namespace

int main(int argc, char** argv) {
    using namespace mirello::sfx;
    bool stats = false;
    int arg = 1;
    if (arg < argc && std::strcmp(argv[arg], "--stats") == 0) {
        stats = true;
        ++arg;
    }
    // Exactly two paths must remain after the option. Exit status 2 means wrong usage, 1 a failure
    // while building.
    if (argc - arg != 2) {
        std::fprintf(stderr, "usage: %s [--stats] <recipe.sfx> <out.wav>\n", argv[0]);
        return 2;
    }
    try {
        const Recipe recipe = LoadRecipe(argv[arg]);
        const Audio audio = Render(recipe);
        WriteWav(argv[arg + 1], audio);
        // With no frames, samples[0] would not exist and frames() - 1 would wrap around, so
        // nothing is printed.
        if (stats && audio.frames() > 0) {
            const Stats s = Measure(audio);
            // Index of the first channel in the last frame: 100 stereo frames give 198.
            const size_t last = (audio.frames() - 1) * audio.channels;
            std::printf("%-22s %dch %7.3fs peak %6.2f dBFS rms %6.2f dBFS zc/s %7.0f first %+.4f last %+.4f\n",
                        recipe.name.c_str(), audio.channels, s.seconds, Db(s.peak), Db(s.rms), s.zeroCrossingsPerSecond,
                        audio.samples[0], audio.samples[last]);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
