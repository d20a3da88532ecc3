/*
 * Exercises AudioManager on a real scene object, with engine frames moving the fades and Settings
 * holding the volumes. SetUp swaps the audio output for one that writes down the clip name of each
 * started voice, so a test can count starts without a device. Volumes a test wants taken up at the
 * start must be stored before Manager() is called, because the sources are expected to carry them
 * as soon as it returns. Time passes only through Frames, so checks made right after a call see
 * the state before any fade has moved.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioManager.hpp"
#include "base/StoredKeys.hpp"
#include "game/GameHarness.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/storage/Settings.hpp"
#include "scenes/GameScene.hpp"

namespace mirello {
namespace {
using GameTool::AudioManager;

// What the device would have been asked to start: one name per voice.
class StartsHeard : public AudioOutput {
public:
    // The log is borrowed, so whoever passes it must keep it alive for as long as a voice can be
    // started.
    explicit StartsHeard(std::vector<std::string>* log) : log_(log) {}
    std::string name() const override { return "starts"; }
    // Records the clip's full name, the form Heard compares with. The clip must not be null, since
    // it is dereferenced unchecked.
    void Start(VoiceId, const ClipRef& clip, bool, float) override { log_->push_back(clip->name()); }
    void Set(VoiceId, bool, float) override {}
    void Stop(VoiceId) override {}

private:
    std::vector<std::string>* log_;
};

// Adds the folder, so tests use short names. Comparing a source's clip with a second Clip() of the
// same name relies on both loads giving equal references.
ClipRef Clip(const char* name) { return AudioClip::Load(std::string("Sounds/") + name); }

class AudioManagerTest : public testing::GameTest {
protected:
    std::vector<std::string> started;

    // The base reset comes first, then the recording output goes in. Fresh() calls this again
    // through the virtual call, but nothing here empties the list of starts.
    void SetUp() override {
        GameTest::SetUp();
        AudioSystem::Current().SetOutput(std::make_unique<StartsHeard>(&started));
        ASSERT_FALSE(Clip("music_menu")->empty()) << "the built sounds are missing";
    }

    // The manager as a scene authors it: effects source first, music source second.
    AudioManager* Manager() {
        GameObject* holder = GameObject::Create("Audio Manager");
        holder->AddComponent<AudioSource>();
        holder->AddComponent<AudioSource>();
        auto* m = holder->AddComponent<AudioManager>();
        // The lists are filled after the component is added, so whatever it does while being added
        // sees them empty.
        m->tracks = {{"menu", Clip("music_menu")}, {"battle", Clip("music_battle")}};
        // "silent" is a known name with no clips, which is a different case from a name that is
        // not in the list.
        m->sounds = {{"button", {Clip("button_click")}}, {"tick", {Clip("score_tick")}}, {"silent", {}}};
        return m;
    }
    // Each match adds 1, because the comparison's bool converts to an int. Takes the short clip
    // name, not the name of the sound or track.
    int Heard(const char* clip) const {
        int n = 0;
        for (const std::string& s : started) n += s == std::string("Sounds/") + clip;
        return n;
    }
    // Long enough for any fade of 0.3 s to have ended.
    void AfterFades() { Frames(40); }
};

// A first run starts at the volumes the unmute switches give and stores them; a volume already
// stored is the player's, a 0 included.
TEST_F(AudioManagerTest, AFirstRunStoresTheUnmutedVolumesAndStoredOnesStay) {
    // An empty optional leaves the key absent, which differs from a stored 0: absent music becomes
    // 0.5, while a stored 0 stays 0.
    struct Case {
        const char* name;
        std::optional<float> storedMusic, storedSfx;
        float music, sfx;
        bool mute;
    } cases[] = {
        {"first run", {}, {}, 0.5f, 1, false},
        {"the player muted both", 0.0f, 0.0f, 0, 0, true},
        {"the player's own levels", 0.3f, 0.8f, 0.3f, 0.8f, false},
        {"only the music stored, muted", 0.0f, {}, 0, 1, false},
        {"only the effects stored", {}, 0.25f, 0.5f, 0.25f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first row uses the state SetUp left. Later rows need Fresh(), or the volumes and the
        // manager of the row before would still be there.
        if (&c != cases) Fresh();
        if (c.storedMusic) Settings::SetFloat(keys::kMusicVolume, *c.storedMusic);
        if (c.storedSfx) Settings::SetFloat(keys::kSfxVolume, *c.storedSfx);
        AudioManager* m = Manager();
        EXPECT_TRUE(Settings::HasKey(keys::kMusicVolume));
        EXPECT_TRUE(Settings::HasKey(keys::kSfxVolume));
        // The fallback of -1 matches no expected volume, so a missing key cannot pass as a stored
        // level.
        EXPECT_FLOAT_EQ(Settings::GetFloat(keys::kMusicVolume, -1), c.music);
        EXPECT_FLOAT_EQ(Settings::GetFloat(keys::kSfxVolume, -1), c.sfx);
        EXPECT_FLOAT_EQ(m->music->volume(), c.music);
        EXPECT_FLOAT_EQ(m->sfx->volume(), c.sfx);
        // Mute needs both volumes at 0: with music 0 and effects 1 the answer is false.
        EXPECT_EQ(m->IsMute(), c.mute);
    }
}

TEST_F(AudioManagerTest, StoredVolumesReachTheSourcesAndTheMusicTakesItsFactor) {
    Settings::SetFloat(keys::kMusicVolume, 0.4f);
    Settings::SetFloat(keys::kSfxVolume, 0.7f);
    AudioManager* m = Manager();
    EXPECT_FLOAT_EQ(m->music->volume(), 0.4f);
    EXPECT_FLOAT_EQ(m->sfx->volume(), 0.7f);
    m->music_volume_max = 0.5f;
    m->ChangeMusicVolume(0.8f);
    // The setting keeps the player's 0.8 while the source gets 0.8 × 0.5 = 0.4, so the factor
    // never leaks into what is stored.
    EXPECT_FLOAT_EQ(Settings::GetFloat(keys::kMusicVolume), 0.8f);
    EXPECT_FLOAT_EQ(m->music->volume(), 0.4f);
}

// True means muted: the switches as the mute toggles drive them.
TEST_F(AudioManagerTest, MuteSwitchesSetTheStoredVolumes) {
    struct Case {
        const char* name;
        void (AudioManager::*flip)(bool);
        bool value;
        float music, sfx;
        bool mute;
    } cases[] = {
        {"music muted", &AudioManager::MusicOn, true, 0, 1, false},
        {"music on", &AudioManager::MusicOn, false, 0.5f, 1, false},
        {"effects muted", &AudioManager::EffectOn, true, 1, 0, false},
        {"effects on", &AudioManager::EffectOn, false, 1, 1, false},
        {"all muted", &AudioManager::Mute, true, 0, 0, true},
        {"all on", &AudioManager::Mute, false, 1, 1, false},
    };
    AudioManager* m = Manager();
    for (const Case& c : cases) {
        // Puts both volumes back to 1 before each row, so the channel a switch leaves alone must
        // still read 1. The "music on" row then shows that MusicOn(false) gives 0.5, not the 1
        // that Mute(false) gives.
        m->Mute(false);
        (m->*c.flip)(c.value);
        EXPECT_FLOAT_EQ(AudioManager::musicVolume(), c.music) << c.name;
        EXPECT_FLOAT_EQ(AudioManager::sfxVolume(), c.sfx) << c.name;
        EXPECT_FLOAT_EQ(m->music->volume(), c.music) << c.name;
        EXPECT_FLOAT_EQ(m->sfx->volume(), c.sfx) << c.name;
        EXPECT_EQ(m->IsMute(), c.mute) << c.name;
    }
}

TEST_F(AudioManagerTest, ShotPlaysANameOncePerWindowAndEveryNameItsOwnTime) {
    AudioManager* m = Manager();
    m->ChangeSFXVolume(1);
    m->Shot("button");
    m->Shot("button");
    m->Shot("tick");
    m->Shot("no such sound");
    m->Shot("silent");
    EXPECT_EQ(Heard("button_click"), 1);
    EXPECT_EQ(Heard("score_tick"), 1);
    // The repeated "button", the unknown name and the clipless one start nothing, which leaves two
    // voices. Nor do they add an entry to mixBuffer, checked next.
    EXPECT_EQ(started.size(), 2u);
    EXPECT_EQ(AudioManager::mixBuffer, (std::vector<std::string>{"button", "tick"}));

    Frames(1);
    m->Shot("button");
    EXPECT_EQ(Heard("button_click"), 1) << "still inside the window";
    // The window closes on the real clock: a pause does not hold it.
    Time::SetTimeScale(0);
    // Six frames have now passed since the first shot, about 0.1 s at 60 frames a second, and the
    // name may sound again.
    Frames(5);
    m->Shot("button");
    EXPECT_EQ(Heard("button_click"), 2);
}

TEST_F(AudioManagerTest, GetSoundByNameFindsTheFirstOfAName) {
    AudioManager* m = Manager();
    // Goes in behind the "button" from Manager(), so the search must stop at the first match.
    // Tracks work the other way round: the last of a name wins.
    m->sounds.push_back({"button", {Clip("pause")}});
    ASSERT_NE(m->GetSoundByName("button"), nullptr);
    EXPECT_EQ(m->GetSoundByName("button")->clips.front(), Clip("button_click"));
    EXPECT_EQ(m->GetSoundByName("Button"), nullptr);
}

TEST_F(AudioManagerTest, PlayMusicWithoutAClipStartsAtOnceAndFadesIn) {
    Settings::SetFloat(keys::kMusicVolume, 0.5f);
    AudioManager* m = Manager();
    m->PlayMusic("menu");
    EXPECT_EQ(m->currentTrack, "menu");
    EXPECT_EQ(m->music->clip(), Clip("music_menu"));
    EXPECT_TRUE(m->music->isPlaying());
    EXPECT_FLOAT_EQ(m->music->volume(), 0);
    // Nine frames are 0.15 s, half of a 0.3 s fade. The volume must then lie between 0 and 0.3 ×
    // 0.5 = 0.15, so a straight ramp to the full 0.5, about 0.25 by now, would fail.
    Frames(9);
    EXPECT_GT(m->music->volume(), 0);
    EXPECT_LT(m->music->volume(), 0.3f * 0.5f);
    AfterFades();
    EXPECT_FLOAT_EQ(m->music->volume(), 0.5f);
    EXPECT_TRUE(m->music->loop);
    // The fade changes the volume of one running voice and does not start the clip again.
    EXPECT_EQ(Heard("music_menu"), 1);
}

TEST_F(AudioManagerTest, AChangeOfTrackFadesOutFromAThirdAndInAgain) {
    Settings::SetFloat(keys::kMusicVolume, 1);
    AudioManager* m = Manager();
    m->tracks.push_back({"battle", Clip("jingle_level_start")});  // the last of a name is played
    m->PlayMusic("menu");
    AfterFades();
    m->PlayMusic("battle");
    // The drop to 0.3 × 1 happens inside the call, before any frame runs.
    EXPECT_FLOAT_EQ(m->music->volume(), 0.3f);
    EXPECT_EQ(m->music->clip(), Clip("music_menu")) << "the old track fades out first";
    // Forty frames are about 0.67 s, enough for a fade out and a fade in of 0.3 s each, one after
    // the other.
    AfterFades();
    EXPECT_EQ(m->music->clip(), Clip("jingle_level_start"));
    EXPECT_TRUE(m->music->isPlaying());
    EXPECT_FLOAT_EQ(m->music->volume(), 1);
}

TEST_F(AudioManagerTest, PlayMusicOfAnUnknownNameFadesOutAndStops) {
    Settings::SetFloat(keys::kMusicVolume, 1);
    AudioManager* m = Manager();
    m->PlayMusic("menu");
    AfterFades();
    m->PlayMusic("no such track");
    EXPECT_EQ(m->currentTrack, "no such track");
    AfterFades();
    // The clip is cleared as well as stopped, so the next PlayMusic finds a source without a clip.
    EXPECT_EQ(m->music->clip(), nullptr);
    EXPECT_FALSE(m->music->isPlaying());

    // The empty name does the same and keeps the name last asked for.
    m->PlayMusic("menu");
    AfterFades();
    m->PlayMusic("");
    AfterFades();
    EXPECT_EQ(m->currentTrack, "menu");
    EXPECT_FALSE(m->music->isPlaying());
}

TEST_F(AudioManagerTest, FadesGoOnWhileTheGameIsPaused) {
    Settings::SetFloat(keys::kMusicVolume, 1);
    AudioManager* m = Manager();
    m->PlayMusic("menu");
    AfterFades();
    // Set only after the first track has settled, so the whole change to "battle" runs at time
    // scale 0.
    Time::SetTimeScale(0);
    m->PlayMusic("battle");
    AfterFades();
    EXPECT_EQ(m->music->clip(), Clip("music_battle"));
    EXPECT_FLOAT_EQ(m->music->volume(), 1);
}

TEST_F(AudioManagerTest, OneManagerAtATime) {
    AudioManager* first = Manager();
    EXPECT_EQ(AudioManager::Instance(), first);
    GameObject* other = GameObject::Create("Second");
    other->AddComponent<AudioSource>();
    other->AddComponent<AudioSource>();
    other->AddComponent<AudioManager>();
    // The duplicate is looked for only after a frame has run; by then the component is gone and
    // the first manager is still the instance.
    Frames(1);
    EXPECT_EQ(other->GetComponent<AudioManager>(), nullptr);
    EXPECT_EQ(AudioManager::Instance(), first);
}

// The game scene's manager: the click effect and the menus' music, as a player first meets them.
TEST_F(AudioManagerTest, TheGameSceneMenusPlayTheirMusic) {
    Settings::SetFloat(keys::kMusicVolume, 0.5f);
    engine.RegisterScene("Game", &BuildGameScene);
    ASSERT_TRUE(engine.LoadSceneNow("Game"));
    Frames(1);
    AudioManager* m = AudioManager::Instance();
    // The name shows that this manager came from the scene, since the test never calls Manager().
    ASSERT_EQ(m->gameObject()->name, "Audio Manager");
    ASSERT_NE(m->GetSoundByName("button"), nullptr);
    EXPECT_FALSE(m->GetSoundByName("button")->clips.front()->empty());
    EXPECT_FALSE(m->music->isPlaying()) << "no screen is up yet";

    GameObject* worlds = nullptr;
    // Walks the engine's whole object list, because the screen has to be found before it is
    // switched on.
    for (auto& o : engine.objects())
        if (o->name == "World Choice") worlds = o.get();
    ASSERT_NE(worlds, nullptr);
    // Switching the screen on is all the test does to start the music; it never calls PlayMusic
    // itself.
    worlds->SetActive(true);
    AfterFades();
    EXPECT_EQ(m->currentTrack, "menu");
    EXPECT_EQ(m->music->clip(), Clip("music_menu"));
    EXPECT_TRUE(m->music->isPlaying());
    EXPECT_FLOAT_EQ(m->music->volume(), 0.5f);
}

}  // namespace
}  // namespace mirello
