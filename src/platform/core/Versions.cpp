/*
 * Builds the text that lists the game's version and those of its libraries, one per line. For the
 * SDL family it asks the loaded library and also reads the header macros, so a library swapped
 * after the build shows up as a pair of versions.
 */
#include "platform/core/Versions.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif
#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

namespace mirello {
namespace {

std::string Version(int major, int minor, int patch) {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

std::string Version(const SDL_version& v) { return Version(v.major, v.minor, v.patch); }

// "2.26.5" when the running library is the one built against, else "2.26.5 (built with 2.26.4)".
std::string Both(const SDL_version& running, const SDL_version& built) {
    const std::string run = Version(running), with = Version(built);
    return run == with ? run : run + " (built with " + with + ")";
}

}  // namespace

std::string VersionText() {
    SDL_version sdl, sdlBuilt;
    SDL_GetVersion(&sdl);
    SDL_VERSION(&sdlBuilt);
    SDL_version image, imageBuilt, mixer, mixerBuilt, ttf, ttfBuilt;
    image = *IMG_Linked_Version();
    SDL_IMAGE_VERSION(&imageBuilt);
    mixer = *Mix_Linked_Version();
    SDL_MIXER_VERSION(&mixerBuilt);
    ttf = *TTF_Linked_Version();
    SDL_TTF_VERSION(&ttfBuilt);
    std::string text = "Mirello " MIRELLO_VERSION "\n";
    text += "SDL " + Both(sdl, sdlBuilt) + "\n";
    text += "SDL_image " + Both(image, imageBuilt) + "\n";
    text += "SDL_mixer " + Both(mixer, mixerBuilt) + "\n";
    text += "SDL_ttf " + Both(ttf, ttfBuilt) + "\n";
    // SQLite and libcurl are asked at run time only, so their lines name the loaded library and
    // show no difference from the headers.
    text += std::string("SQLite ") + sqlite3_libversion() + "\n";
#ifdef __EMSCRIPTEN__
    text += "web requests: the browser's fetch\n";
#else
    text += std::string("libcurl ") + curl_version_info(CURLVERSION_NOW)->version + "\n";
#endif
    // The macro packs the version into one number: 1140 gives 1140 / 1000 = 1 and 140 / 10 = 14,
    // so "1.14". The last digit is dropped.
    text +=
        "pugixml " + std::to_string(PUGIXML_VERSION / 1000) + "." + std::to_string(PUGIXML_VERSION % 1000 / 10) + "\n";
    text += "nlohmann-json " +
            Version(NLOHMANN_JSON_VERSION_MAJOR, NLOHMANN_JSON_VERSION_MINOR, NLOHMANN_JSON_VERSION_PATCH) + "\n";
    return text;
}

}  // namespace mirello
