#include "scenes/ShowcaseScene.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/SpriteAnimator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/resources/Assets.hpp"

namespace mirello {
namespace {
constexpr float kGap = 10;
constexpr float kLeft = -952;
constexpr float kRight = 500;  // the sound legend stands to the right
constexpr float kTop = 540 - 44;
constexpr float kArtPixel = 2;

// Keys that play the sounds, in the order of the sound list.
constexpr const char* kSoundKeys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "Q",
                                      "E", "R", "T", "Y", "U", "I", "O", "P", "F", "G", "H"};

std::vector<std::string> SoundNames() {
    std::set<std::string> names;
    for (auto& root : Assets().Roots()) {
        std::error_code ec;
        for (auto& entry : std::filesystem::directory_iterator(root / "Sounds", ec))
            if (entry.path().extension() == ".wav") names.insert(entry.path().stem().string());
    }
    return {names.begin(), names.end()};
}

// Plays a sound when its key goes down; looping sounds start and stop on their key.
class SoundBoard : public Component {
public:
    std::vector<std::string> names;
    std::vector<AudioSource*> sources;
    void Update() override {
        size_t count = std::min(names.size(), std::size(kSoundKeys));
        for (size_t i = 0; i < count; ++i) {
            if (!Input::GetKeyDown(kSoundKeys[i])) continue;
            AudioSource* s = sources[i];
            if (s->loop) {
                s->isPlaying() ? s->Stop() : s->Play();
            } else {
                s->PlayOneShot(s->clip());
            }
            Log::Debug("showcase: " + names[i]);
        }
    }
};

TextMesh* Label(const std::string& name, Vec3 at, const std::string& text, float size, TextAnchor anchor) {
    GameObject* o = GameObject::Create(name);
    o->transform().SetPosition(at);
    auto* t = o->AddComponent<TextMesh>(text, size);
    t->anchor = anchor;
    t->alignment = TextAlignment::Left;
    t->sortingOrder = 100;
    return t;
}
}  // namespace

void BuildShowcaseScene() {
    GameObject* cameraObject = GameObject::Create("Showcase Camera");
    cameraObject->transform().SetPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->orthographicSize = 540;
    camera->backgroundColor = {52, 56, 66, 255};

    Label("Title", {-952, 532, 0}, "Mirello art and sound showcase", 26, TextAnchor::UpperLeft);

    // Every animation plays; every sprite that belongs to no animation stands still beside them.
    struct Item {
        std::string name;
        bool animation;
        float w, h;  // world units
    };
    std::vector<Item> items;
    if (auto file = Assets().Locate("atlas/sprites.json", {""})) {
        std::ifstream in(*file);
        std::stringstream text;
        text << in.rdbuf();
        Json atlas = Json::parse(text.str(), nullptr, false);
        if (atlas.is_object()) {
            auto size = [&](const std::string& sprite, float& w, float& h) {
                const Json& f = atlas["sprites"][sprite];
                w = f.value("w", 16) * kArtPixel;
                h = f.value("h", 16) * kArtPixel;
            };
            std::set<std::string> animated;
            for (auto& [name, animation] : atlas["animations"].items()) {
                Item item{name, true, 32, 32};
                if (!animation["frames"].empty()) size(animation["frames"][0].get<std::string>(), item.w, item.h);
                items.push_back(item);
                for (auto& frame : animation["frames"]) animated.insert(frame.get<std::string>());
            }
            for (auto& [name, sprite] : atlas["sprites"].items())
                if (!animated.count(name)) {
                    Item item{name, false, 0, 0};
                    size(name, item.w, item.h);
                    items.push_back(item);
                }
        }
    }
    if (items.empty()) Log::Error("showcase: the sprite atlas is missing");
    // Rows of like heights, so small things are not lost between big ones.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.h < b.h; });
    float x = kLeft, rowTop = kTop, rowHeight = 0;
    for (auto& item : items) {
        if (x + item.w > kRight && x > kLeft) {
            x = kLeft;
            rowTop -= rowHeight + kGap;
            rowHeight = 0;
        }
        GameObject* o = GameObject::Create(item.name);
        o->transform().SetPosition({x + item.w / 2, rowTop - item.h / 2, 0});
        if (item.animation) {
            o->AddComponent<SpriteRenderer>();
            o->AddComponent<SpriteAnimator>(item.name);
        } else {
            o->AddComponent<SpriteRenderer>(item.name);
        }
        x += item.w + kGap;
        rowHeight = std::max(rowHeight, item.h);
    }

    // The sound board: a key per sound, listed at the bottom right.
    auto names = SoundNames();
    GameObject* board = GameObject::Create("Sound Board");
    auto* sounds = board->AddComponent<SoundBoard>();
    std::string legend = "Sounds (press the key):\n";
    size_t count = std::min(names.size(), std::size(kSoundKeys));
    for (size_t i = 0; i < count; ++i) {
        GameObject* holder = GameObject::Create("Sound " + names[i], board);
        auto* source = holder->AddComponent<AudioSource>();
        source->SetClip(AudioClip::Load("Sounds/" + names[i]));
        source->loop = names[i].rfind("engine", 0) == 0 || names[i].rfind("music", 0) == 0;
        sounds->sources.push_back(source);
        sounds->names.push_back(names[i]);
        legend += std::string(kSoundKeys[i]) + "  " + names[i] + (source->loop ? " (loop: again to stop)" : "") +
                  "\n";
    }
    Label("Sound Legend", {540, 480, 0}, legend, 18, TextAnchor::UpperLeft);
}

}  // namespace mirello
