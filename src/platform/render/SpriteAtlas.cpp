/*
 * Builds a sprite atlas from a picture and its JSON list, and keeps the one the running engine
 * shares. Load finds and reads the two files and passes them to Parse, which checks each entry
 * against the picture and numbers the result. Shared calls Load on first use and stores the
 * outcome in the current EngineServices, where SetShared can replace it.
 */
#include "platform/render/SpriteAtlas.hpp"

#include <atomic>
#include <fstream>
#include <sstream>

#include "platform/core/EngineServices.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Log.hpp"
#include "platform/resources/Assets.hpp"
#include "platform/resources/Resources.hpp"

namespace mirello {
namespace {
// Incremented before use, so the first atlas gets 1 and 0 is left for one never numbered.
std::atomic<uint64_t> gNextId{0};
}  // namespace

Result<SpriteAtlas> SpriteAtlas::Parse(Picture picture, std::string_view json) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // line turns into a failure.
    Json doc = Json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return Fail("sprite list is not a JSON object");
    if (!doc.contains("sprites") || !doc["sprites"].is_object()) return Fail("sprite list has no \"sprites\" object");
    SpriteAtlas atlas;
    atlas.picture_ = std::move(picture);
    for (auto& [name, entry] : doc["sprites"].items()) {
        // A plain reference: clang 14 cannot capture a structured binding in a lambda.
        auto& s = entry;
        // A missing key or a value of the wrong type gives the fallback instead of an error.
        auto num = [&](const char* key, double fallback) {
            return s.is_object() && s.contains(key) && s[key].is_number() ? s[key].get<double>() : fallback;
        };
        SpriteFrame f;
        // The fallbacks of -1 here and 0 for the size make an entry without a full rectangle fail
        // the check below.
        f.x = static_cast<int>(num("x", -1));
        f.y = static_cast<int>(num("y", -1));
        f.w = static_cast<int>(num("w", 0));
        f.h = static_cast<int>(num("h", 0));
        // Without a pivot the sprite turns about its middle: a width of 16 gives 8.
        f.pivotX = static_cast<float>(num("pivotX", f.w * 0.5));
        f.pivotY = static_cast<float>(num("pivotY", f.h * 0.5));
        // The far edge may touch the picture's: in one 100 pixels wide, x 90 with w 10 fits and w
        // 11 does not.
        if (f.x < 0 || f.y < 0 || f.w <= 0 || f.h <= 0 || f.x + f.w > atlas.picture_.Width() ||
            f.y + f.h > atlas.picture_.Height()) {
            Log::Warning("atlas: sprite " + name + " lies outside the atlas picture; left out");
            continue;
        }
        const auto& px = atlas.picture_.TopDownPixels();
        // Assumed opaque until one pixel has alpha below 255; the break leaves the row and the
        // outer condition ends the scan.
        f.opaque = true;
        for (int y = f.y; y < f.y + f.h && f.opaque; ++y)
            for (int x = f.x; x < f.x + f.w; ++x)
                if (px[static_cast<size_t>(y) * atlas.picture_.Width() + x].a != 255) {
                    f.opaque = false;
                    break;
                }
        atlas.sprites_[name] = f;
    }
    if (doc.contains("animations") && doc["animations"].is_object()) {
        for (auto& [name, a] : doc["animations"].items()) {
            SpriteAnimation anim;
            if (a.is_object() && a.contains("frames") && a["frames"].is_array())
                for (auto& fr : a["frames"])
                    if (fr.is_string()) anim.frames.push_back(fr.get<std::string>());
            if (a.is_object() && a.contains("fps") && a["fps"].is_number()) anim.fps = a["fps"].get<float>();
            // Frame names are not looked up among the sprites here, so an animation may name one
            // the atlas lacks.
            if (anim.frames.empty() || !(anim.fps > 0)) {
                Log::Warning("atlas: animation " + name + " has no frames or no positive fps; left out");
                continue;
            }
            atlas.animations_[name] = std::move(anim);
        }
    }
    atlas.id_ = ++gNextId;
    return atlas;
}

Result<SpriteAtlas> SpriteAtlas::Load(const Resources& resources) {
    // Picture and list must come from the same root, or the rectangles would not match the pixels.
    auto png = resources.Locate("atlas/sprites", {".png"});
    if (!png) return Fail("atlas/sprites.png not found");
    std::filesystem::path listFile = *png;
    listFile.replace_extension(".json");
    std::ifstream in(listFile, std::ios::binary);
    if (!in) return Fail(listFile.string() + " not found");
    std::ostringstream text;
    text << in.rdbuf();
    auto picture = Picture::LoadPng(*png);
    if (!picture) return Fail(png->string() + " cannot be read");
    return Parse(std::move(*picture), text.str());
}

// The pointer leads into this atlas's own map, so it must not be used after the atlas is gone.
const SpriteFrame* SpriteAtlas::Find(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

const SpriteAnimation* SpriteAtlas::FindAnimation(std::string_view name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : &it->second;
}

const std::shared_ptr<const SpriteAtlas>& SpriteAtlas::Shared() {
    EngineServices& services = EngineServices::Current();
    if (!services.atlas && !services.atlasTried) {
        // Failure is not retried: the empty atlas stored below is what later calls return.
        services.atlasTried = true;
        auto loaded = Load(Assets());
        if (loaded) {
            services.atlas = std::make_shared<const SpriteAtlas>(std::move(*loaded));
        } else {
            Log::Error("atlas: " + loaded.error() + "; every sprite draws as a missing one");
            SpriteAtlas empty;
            // Numbered like a parsed atlas, so caches that compare ids tell it from any other.
            empty.id_ = ++gNextId;
            services.atlas = std::make_shared<const SpriteAtlas>(std::move(empty));
        }
    }
    return services.atlas;
}

void SpriteAtlas::SetShared(std::shared_ptr<const SpriteAtlas> atlas) {
    EngineServices& services = EngineServices::Current();
    services.atlas = std::move(atlas);
    // Setting null clears the mark, so the next call of Shared loads from the assets again.
    services.atlasTried = services.atlas != nullptr;
}

}  // namespace mirello
