/*
 * Checks sound from the file to the output: clips are read from small WAV files written for the
 * test, sources play them as frames advance, and an output is told what to start, change or stop.
 * A source keeps its own clock, so most tests need no device and compare time() with a number of
 * frames. The output tests put a recorder in the device's place and read its log. The last tests
 * open an SDL driver chosen through the environment. The clip cache, the listener and the current
 * system are shared, so the fixtures set up and clear what they touch in a fixed order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "EngineHarness.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Time.hpp"
#include "platform/resources/Assets.hpp"
#include "platform/resources/Resources.hpp"

namespace mirello {
namespace {

namespace fs = std::filesystem;
using testing::EngineTest;

// The step that Frames takes when it is given no length, so n frames are n * kFrame seconds.
constexpr double kFrame = 1.0 / 60.0;
// Leaves room for the rounding of many added steps, yet is far smaller than one frame.
constexpr double kNear = 1e-9;

// Writes the lowest byte first, as WAV requires, whatever the byte order of the machine. For
// example 8000 is 0x1F40 and becomes 40 1F 00 00 in four bytes.
void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A 16-bit PCM WAV of a quiet square wave.
std::string Wav(int frequency, int channels, long frames) {
    // The samples come first because the header needs their size. The sign flips every 20 frames,
    // which at 8000 Hz gives a 200 Hz tone, and all channels get the same value. The cast to
    // uint16_t keeps the two's complement bits of -2000.
    std::string data;
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) PutLE(data, static_cast<uint16_t>((i / 20) % 2 ? 2000 : -2000), 2);
    std::string out = "RIFF";
    // The RIFF size counts what follows its own field: 36 bytes of header and the samples. 4080
    // mono frames are 8160 bytes of data, so 8196 goes here.
    PutLE(out, static_cast<uint32_t>(36 + data.size()), 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);  // PCM
    PutLE(out, static_cast<uint32_t>(channels), 2);
    PutLE(out, static_cast<uint32_t>(frequency), 4);
    // Bytes per second, then bytes per frame over all channels, with two bytes a sample. Stereo at
    // 22050 Hz gives 88200 and 4.
    PutLE(out, static_cast<uint32_t>(frequency * channels * 2), 4);
    PutLE(out, static_cast<uint32_t>(channels * 2), 2);
    PutLE(out, 16, 2);
    out += "data";
    PutLE(out, static_cast<uint32_t>(data.size()), 4);
    return out + data;
}

// What a device would have been told, in order.
struct Heard {
    std::string what;  // start, set, stop
    // The same number in a start, a set and a stop ties them to one sound.
    VoiceId voice;
    std::string clip;
    bool loop = false;
    bool held = false;
    float volume = 0;
};

// Turns each call into one entry of the log. Arguments that a call does not have keep neutral
// values, so held means something for a set alone, and clip and loop for a start alone.
class RecordingOutput : public AudioOutput {
public:
    explicit RecordingOutput(std::vector<Heard>* log) : log_(log) {}
    std::string name() const override { return "recording"; }
    void Start(VoiceId voice, const ClipRef& clip, bool loop, float volume) override {
        log_->push_back({"start", voice, clip->name(), loop, false, volume});
    }
    void Set(VoiceId voice, bool held, float volume) override {
        log_->push_back({"set", voice, {}, false, held, volume});
    }
    void Stop(VoiceId voice) override { log_->push_back({"stop", voice, {}, false, false, 0}); }

private:
    // Not owned: the vector has to live for as long as this output may be called.
    std::vector<Heard>* log_;
};

class AudioTest : public EngineTest {
protected:
    fs::path base;
    Resources resources;
    // 4080 frames at 8000 Hz. 0.51 s is 30.6 frames, so the end falls clear of a frame boundary
    // and rounding cannot move it to another frame.
    ClipRef half;   // 0.51 s: ends between frames 30 and 31
    // 800 frames at 8000 Hz, exactly six frames of play.
    ClipRef blip;   // 0.1 s
    ClipRef music;  // 2 s, stereo

    void SetUp() override {
        // Without the device the tests do not depend on the machine's sound hardware. The cache is
        // emptied as well, so that no clip of an earlier test is handed out in place of the files
        // written below.
        AudioSystem::UseDevice(false);
        AudioClip::ClearCache();
        std::string pattern = (fs::path(::testing::TempDir()) / "mirello_audio_XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so it needs the writable buffer, and
        // base can be taken from pattern only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base = pattern;
        Write("Sounds/half.wav", Wav(8000, 1, 4080));
        Write("Sounds/blip.wav", Wav(8000, 1, 800));
        Write("Sounds/music.wav", Wav(22050, 2, 44100));
        // The roots must be set before the loads below, which look names up under them.
        resources.SetRoots({base});
        half = Load("Sounds/half");
        blip = Load("Sounds/blip");
        music = Load("Sounds/music");
    }
    void TearDown() override {
        AudioClip::ClearCache();
        std::error_code ec;
        // The error_code form does not throw, so a failed clean-up does not fail the test.
        fs::remove_all(base, ec);
    }

    void Write(const std::string& name, const std::string& bytes) {
        fs::create_directories((base / name).parent_path());
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before a Load reads it.
        std::ofstream(base / name, std::ios::binary | std::ios::trunc) << bytes;
    }
    ClipRef Load(const std::string& name) { return AudioClip::Load(name, resources); }

    // Makes a new object for the source, under parent if one is given. Nothing plays until the
    // test calls Play or PlayOneShot.
    AudioSource* Source(const std::string& name, ClipRef clip, GameObject* parent = nullptr) {
        auto* source = GameObject::Create(name, parent)->AddComponent<AudioSource>();
        source->SetClip(std::move(clip));
        return source;
    }
    static AudioSystem& System() { return AudioSystem::Current(); }
};

// --- Clips -------------------------------------------------------------------------------------

TEST_F(AudioTest, ClipsReadTheirFormatAndLength) {
    // The length is passed because the text holds zero bytes, at which a plain C string would end.
    Write("Sounds/noise.wav", std::string("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24));
    // 30 bytes stop inside the format block, which runs up to byte 36.
    Write("Sounds/cut.wav", Wav(8000, 1, 4000).substr(0, 30));
    Write("Sounds/text.wav", "not a sound at all");
    struct Case {
        const char* name;
        bool empty;
        double length;
        int channels;
        int frequency;
        bool warns;
    } cases[] = {
        {"Sounds/half", false, 0.51, 1, 8000, false},
        {"Sounds/music", false, 2.0, 2, 22050, false},
        {"Sounds/blip.wav", false, 0.1, 1, 8000, false},  // with its extension
        {"Sounds/nothing", true, 0, 0, 0, true},          // no such file
        {"Sounds/noise", true, 0, 0, 0, true},            // a RIFF without a format
        {"Sounds/cut", true, 0, 0, 0, true},              // header cut short
        {"Sounds/text", true, 0, 0, 0, true},
        {"../Sounds/half", true, 0, 0, 0, true},  // names never leave the roots
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ClipRef clip = Load(c.name);
        // A sound that cannot be read still gives a clip object: empty, with zero length, channels
        // and frequency, and with the name it was asked for.
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), c.name);
        EXPECT_EQ(clip->empty(), c.empty);
        EXPECT_NEAR(clip->length(), c.length, kNear);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.frequency);
        bool warned = false;
        for (auto& line : log.lines()) warned |= line.level == LogLevel::Warning;
        EXPECT_EQ(warned, c.warns);
    }
}

TEST_F(AudioTest, ClipsAreLoadedOnceAndShared) {
    // Compares the pointers: a second load gives the same object, not an equal copy.
    EXPECT_EQ(Load("Sounds/half"), half);
    {
        LogCapture log;
        // The empty clip of a missing file is kept like any other, which is why the second load is
        // silent and returns the same pointer.
        ClipRef first = Load("Sounds/gone");
        ClipRef again = Load("Sounds/gone");
        EXPECT_EQ(first, again);
        int warnings = 0;
        for (auto& line : log.lines()) warnings += line.level == LogLevel::Warning;
        EXPECT_EQ(warnings, 1) << "a missing sound is reported once, not on every use";
    }
    // The same name in another set of roots is another file, so another clip.
    std::string pattern = (fs::path(::testing::TempDir()) / "mirello_audio_other_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::create_directories(fs::path(pattern) / "Sounds");
    // 1600 frames at 8000 Hz last 0.2 s, which tells this file from the 0.51 s one of the same
    // name.
    std::ofstream(fs::path(pattern) / "Sounds/half.wav", std::ios::binary) << Wav(8000, 1, 1600);
    Resources other;
    other.SetRoots({pattern});
    ClipRef elsewhere = AudioClip::Load("Sounds/half", other);
    EXPECT_NEAR(elsewhere->length(), 0.2, kNear);
    EXPECT_NEAR(half->length(), 0.51, kNear) << "clips already handed out never change";
    fs::remove_all(pattern);
}

TEST_F(AudioTest, GeneratedGameSoundsLoad) {
    struct Case {
        const char* name;
        int channels;
        double atLeast;
    } cases[] = {
        {"Sounds/bullet_fire", 1, 0.02},
        {"Sounds/engine_player", 1, 0.1},
        {"Sounds/button_click", 1, 0.005},
        {"Sounds/music_menu", 2, 10},
    };
    // One sound stands for the whole set: if it cannot be located the test is skipped, otherwise
    // all four have to load.
    if (!Assets().Locate("Sounds/bullet_fire", {".wav"})) GTEST_SKIP() << "the game's sounds are not built";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClipRef clip = AudioClip::Load(c.name);
        ASSERT_FALSE(clip->empty());
        EXPECT_EQ(clip->frequency(), 44100);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_GE(clip->length(), c.atLeast);
    }
}

// --- Playback ----------------------------------------------------------------------------------

TEST_F(AudioTest, PlayingAdvancesWithTheFrames) {
    AudioSource* s = Source("Sound", music);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0, kNear);
    Frames(12);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 12 * kFrame, kNear);
    // Longer frames show that time follows the length of a frame and not their number: 0.2 s and
    // three times 0.05 s make 0.35 s.
    Frames(3, 0.05);
    EXPECT_NEAR(s->time(), 12 * kFrame + 0.15, kNear);
}

TEST_F(AudioTest, AClipThatDoesNotLoopStopsAtItsEnd) {
    AudioSource* s = Source("Sound", half);
    s->Play();
    // 30 frames are 0.5 s, still inside the 0.51 s clip. The next one reaches 0.517 s, past the
    // end, and the time goes back to zero.
    Frames(30);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5, kNear);
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0, kNear);
    Frames(30);
    EXPECT_FALSE(s->isPlaying()) << "an ended sound stays ended";
}

TEST_F(AudioTest, ALoopWrapsToItsStart) {
    AudioSource* s = Source("Sound", half);
    s->loop = true;
    s->Play();
    // The part of a frame beyond the end is carried into the next pass, not dropped. After 31
    // frames that is 0.517 - 0.51 = 0.007 s, and after 100 frames three whole passes are gone:
    // 1.667 - 1.53 = 0.137 s.
    struct Case {
        int frames;  // in total
        double time;
    } cases[] = {{30, 0.5}, {31, 31 * kFrame - 0.51}, {62, 62 * kFrame - 1.02}, {100, 100 * kFrame - 1.53}};
    int done = 0;
    for (const auto& c : cases) {
        // The rows give totals, so the frames already run are taken off.
        Frames(c.frames - done);
        done = c.frames;
        SCOPED_TRACE(c.frames);
        EXPECT_TRUE(s->isPlaying());
        EXPECT_NEAR(s->time(), c.time, 1e-6);
    }
    // Switching looping off lets the current pass finish and no more.
    s->loop = false;
    Frames(22);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PauseHoldsThePlaceAndUnPauseGoesOn) {
    AudioSource* s = Source("Sound", music);
    s->Play();
    Frames(10);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->paused());
    // Twenty frames go by without moving the time, so the five after UnPause lead to 15 frames and
    // not 35.
    Frames(20);
    EXPECT_NEAR(s->time(), 10 * kFrame, kNear);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FALSE(s->paused());
    Frames(5);
    EXPECT_NEAR(s->time(), 15 * kFrame, kNear);
}

TEST_F(AudioTest, StopAndPlayStartFromTheBeginning) {
    struct Case {
        const char* what;
        bool pausedFirst;
        bool stopFirst;
    } cases[] = {
        {"Play while playing", false, false},
        {"Play while paused", true, false},
        {"Stop, then Play", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AudioSource* s = Source(c.what, music);
        s->Play();
        Frames(20);
        if (c.pausedFirst) s->Pause();
        // Stop also clears the time, and that before the next Play, so the zero checked after Play
        // does not rest on Play alone.
        if (c.stopFirst) {
            s->Stop();
            EXPECT_FALSE(s->isPlaying());
            EXPECT_FALSE(s->paused());
            EXPECT_NEAR(s->time(), 0, kNear);
            Frames(5);
            EXPECT_NEAR(s->time(), 0, kNear) << "a stopped source does not advance";
        }
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        EXPECT_NEAR(s->time(), 0, kNear);
        Frames(4);
        EXPECT_NEAR(s->time(), 4 * kFrame, kNear);
        s->Stop();
    }
}

TEST_F(AudioTest, PauseAndUnPauseOfAStoppedSourceDoNothing) {
    AudioSource* s = Source("Sound", music);
    // A stopped source has no place to hold, so Pause leaves no paused mark that a later Play
    // would have to lift.
    s->Pause();
    s->UnPause();
    Frames(3);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(s->paused());
    s->Pause();
    s->Play();
    EXPECT_TRUE(s->isPlaying()) << "Play is not held back by an earlier Pause";
}

TEST_F(AudioTest, OneShotsOverlapAndLeaveTheClipAlone) {
    AudioSource* s = Source("Sound", music);
    s->loop = true;
    s->Play();
    Frames(6);
    // The first blip starts at frame 6, the second and half at frame 9. Each keeps its own clock,
    // so the counts below fall one at a time.
    s->PlayOneShot(blip, 0.5f);
    Frames(3);
    s->PlayOneShot(blip);
    s->PlayOneShot(half);
    EXPECT_EQ(s->clip(), music);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->oneShotsPlaying(), 3);
    // Frame 13: the first blip has had seven frames and needs six, the second has had four.
    Frames(4);  // the first blip has played its 0.1 s
    EXPECT_EQ(s->oneShotsPlaying(), 2);
    EXPECT_NEAR(s->time(), 13 * kFrame, kNear) << "the main sound ran on undisturbed";
    // Frame 16: the second blip has had seven frames and is over, while half needs 31.
    Frames(3);
    EXPECT_EQ(s->oneShotsPlaying(), 1);
    Frames(30);
    EXPECT_EQ(s->oneShotsPlaying(), 0);
    EXPECT_TRUE(s->isPlaying());

    // A one-shot needs no main sound, and does not start one.
    AudioSource* quiet = Source("Quiet", nullptr);
    quiet->PlayOneShot(blip);
    EXPECT_FALSE(quiet->isPlaying());
    EXPECT_EQ(quiet->oneShotsPlaying(), 1);
    EXPECT_EQ(quiet->clip(), nullptr);
}

TEST_F(AudioTest, PauseAndStopReachTheOneShots) {
    AudioSource* s = Source("Sound", music);
    s->Play();
    s->PlayOneShot(blip);
    s->Pause();
    // Five times the length of the blip, so it would be long gone if the pause did not reach it.
    Frames(30);
    EXPECT_EQ(s->oneShotsPlaying(), 1) << "a paused one-shot keeps its place";
    s->UnPause();
    // Six frames are the whole length of the blip, so the frames spent paused took nothing from it
    // and reaching the end is enough to finish.
    Frames(6);
    EXPECT_EQ(s->oneShotsPlaying(), 0);
    s->PlayOneShot(half);
    s->Stop();
    EXPECT_EQ(s->oneShotsPlaying(), 0);
}

TEST_F(AudioTest, AnotherClipStopsTheMainSound) {
    AudioSource* s = Source("Sound", music);
    s->Play();
    s->PlayOneShot(half);
    Frames(5);
    s->SetClip(music);
    EXPECT_TRUE(s->isPlaying()) << "the same clip again changes nothing";
    EXPECT_NEAR(s->time(), 5 * kFrame, kNear);
    // A different clip ends the main sound alone: the one-shot of half, five frames old, plays on.
    s->SetClip(half);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotsPlaying(), 1);
    s->Play();
    // 31 frames end half, where music would have gone on for 2 s.
    Frames(31);
    EXPECT_FALSE(s->isPlaying()) << "the new clip's length rules";
}

TEST_F(AudioTest, ListenerPauseHoldsAllButTheSourcesThatIgnoreIt) {
    AudioSource* engine = Source("Engine", music);
    AudioSource* jingle = Source("Jingle", music);
    AudioSource* pauseSound = Source("PauseSound", music);
    pauseSound->ignoreListenerPause = true;
    engine->Play();
    jingle->Play();
    pauseSound->Play();
    Frames(6);
    // Paused on its own before the listener pause, to show that the two holds are kept apart.
    jingle->Pause();

    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::pause());
    Frames(10);
    EXPECT_NEAR(engine->time(), 6 * kFrame, kNear);
    // The listener's hold leaves isPlaying() true and shows in held(), whereas a source's own
    // Pause turns isPlaying() false.
    EXPECT_TRUE(engine->isPlaying()) << "held by the listener, not stopped";
    EXPECT_TRUE(engine->held());
    EXPECT_NEAR(pauseSound->time(), 16 * kFrame, kNear);
    EXPECT_FALSE(pauseSound->held());

    // Started during the pause: waits at its beginning.
    AudioSource* late = Source("Late", music);
    late->Play();
    late->PlayOneShot(blip);
    Frames(10);
    EXPECT_NEAR(late->time(), 0, kNear);
    // The blip would have ended after six of these ten frames, so one-shots are held by the
    // listener as well.
    EXPECT_EQ(late->oneShotsPlaying(), 1);

    AudioListener::SetPause(false);
    Frames(3);
    EXPECT_NEAR(engine->time(), 9 * kFrame, kNear);
    EXPECT_NEAR(late->time(), 3 * kFrame, kNear);
    // This source ran through all of it: 6 + 10 + 10 + 3 frames.
    EXPECT_NEAR(pauseSound->time(), 29 * kFrame, kNear);
    EXPECT_NEAR(jingle->time(), 6 * kFrame, kNear) << "its own pause outlasts the listener's";
    EXPECT_TRUE(jingle->paused());
}

TEST_F(AudioTest, APauseSoundPlaysDuringTheListenerPause) {
    AudioSource* pauseSound = Source("PauseSound", half);
    AudioListener::SetPause(true);
    pauseSound->ignoreListenerPause = true;
    pauseSound->Play();
    Frames(31);
    EXPECT_FALSE(pauseSound->isPlaying()) << "it played to its end while everything else stood";
}

TEST_F(AudioTest, TimeScaleZeroDoesNotStopSounds) {
    AudioSource* s = Source("Sound", half);
    s->Play();
    s->PlayOneShot(blip);
    // Sound goes by real frame time, so a game frozen through the time scale still hears its
    // sounds finish: the blip within the first ten frames, half at frame 31.
    Time::SetTimeScale(0);
    Frames(10);
    EXPECT_NEAR(s->time(), 10 * kFrame, kNear);
    EXPECT_EQ(s->oneShotsPlaying(), 0);
    Frames(21);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, VolumesStayWithinZeroAndOne) {
    // NaN needs a row of its own because its comparisons are all false, so a plain clamp would let
    // it through. It has to read back as silence.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float set;
        float read;
    } cases[] = {{0.3f, 0.3f}, {0, 0}, {1, 1}, {-0.5f, 0}, {1.7f, 1}, {nan, 0}};
    AudioSource* s = Source("Sound", music);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        s->SetVolume(c.set);
        EXPECT_EQ(s->volume(), c.read);
        AudioListener::SetVolume(c.set);
        EXPECT_EQ(AudioListener::volume(), c.read);
    }
}

TEST_F(AudioTest, AMissingClipPlaysNothing) {
    // Starts before the load below, which is where the warning is written.
    LogCapture log;
    AudioSource* missing = Source("Missing", Load("Sounds/none"));
    AudioSource* none = Source("None", nullptr);
    // Two kinds of nothing: missing holds an empty clip object, none holds a null pointer. Both
    // have to go through the whole set of calls without playing.
    for (AudioSource* s : {missing, none}) {
        s->loop = true;
        s->Play();
        s->PlayOneShot(s->clip());
        s->PlayOneShot(nullptr);
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(s->oneShotsPlaying(), 0);
        Frames(5);
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(s->oneShotsPlaying(), 0);
        EXPECT_NEAR(s->time(), 0, kNear);
        s->Pause();
        s->UnPause();
        s->Stop();
    }
    EXPECT_TRUE(log.Contains("Sounds/none", LogLevel::Warning));
}

TEST_F(AudioTest, LeavingThePlayStopsTheSource) {
    enum How { DeactivateObject, DeactivateParent, DisableComponent, DestroyObject, DestroyComponent };
    struct Case {
        const char* what;
        How how;
    } cases[] = {
        {"object deactivated", DeactivateObject},  {"parent deactivated", DeactivateParent},
        {"component disabled", DisableComponent},  {"object destroyed", DestroyObject},
        {"component destroyed", DestroyComponent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* parent = GameObject::Create(std::string("Parent ") + c.what);
        AudioSource* s = Source(c.what, music, parent);
        s->loop = true;
        s->Play();
        s->PlayOneShot(half);
        Frames(3);
        // The newest source is last in the list, which shows that it was registered before it is
        // taken out of play.
        ASSERT_EQ(System().sources().back(), s);
        switch (c.how) {
            case DeactivateObject: s->gameObject()->SetActive(false); break;
            case DeactivateParent: parent->SetActive(false); break;
            case DisableComponent: s->SetEnabled(false); break;
            case DestroyObject: Destroy(s->gameObject()); break;
            case DestroyComponent: Destroy(s); break;
        }
        if (c.how == DestroyObject || c.how == DestroyComponent) {
            Frames(1);
            // After the frame s may point to a destroyed component, so its address is compared and
            // not followed. The continue below skips the checks that would use it.
            for (AudioSource* left : System().sources()) EXPECT_NE(left, s);
            continue;
        }
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(s->oneShotsPlaying(), 0);
        s->Play();
        s->PlayOneShot(blip);
        EXPECT_FALSE(s->isPlaying()) << "an inactive source cannot play";
        EXPECT_EQ(s->oneShotsPlaying(), 0);
        // Switches everything back on, whichever of the three was off in this row. playOnAwake is
        // not set, so coming back has no reason to start a sound.
        parent->SetActive(true);
        s->gameObject()->SetActive(true);
        s->SetEnabled(true);
        Frames(2);
        EXPECT_FALSE(s->isPlaying()) << "coming back does not resume the old sound";
    }
}

TEST_F(AudioTest, PlayOnAwakeStartsOnceActiveAndAgainWhenReEnabled) {
    GameObject* object = GameObject::Create("Music");
    auto* s = object->AddComponent<AudioSource>();
    s->SetClip(music);
    s->playOnAwake = true;
    EXPECT_FALSE(s->isPlaying()) << "the scene sets the source up before it plays";
    // The start waits for the first frame, so clip and playOnAwake can be set after AddComponent.
    Frames(1);
    EXPECT_TRUE(s->isPlaying());
    Frames(9);
    object->SetActive(false);
    // Here no frame is needed: the source plays at once, from zero and not from the ten frames it
    // had reached.
    object->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0, kNear);

    auto* silent = GameObject::Create("Silent")->AddComponent<AudioSource>();
    silent->SetClip(music);
    Frames(1);
    EXPECT_FALSE(silent->isPlaying());
}

TEST_F(AudioTest, DumpListsEverySource) {
    AudioSource* a = Source("Engine", half);
    a->loop = true;
    // 0.25 and 0.5 are exact in binary, so the dump can be compared with plain equality.
    a->SetVolume(0.25f);
    a->Play();
    Source("Idle", nullptr);
    Frames(6);
    a->Pause();
    AudioListener::SetVolume(0.5f);

    Json dump = AudioSystem::Dump();
    EXPECT_EQ(dump["output"], "none");
    EXPECT_EQ(dump["listener"]["volume"], 0.5);
    EXPECT_EQ(dump["listener"]["pause"], false);
    ASSERT_EQ(dump["sources"].size(), 2u);
    const Json& first = dump["sources"][0];
    EXPECT_EQ(first["object"], "Engine");
    EXPECT_EQ(first["clip"], "Sounds/half");
    EXPECT_EQ(first["playing"], false);
    EXPECT_EQ(first["paused"], true);
    EXPECT_NEAR(first["time"].get<double>(), 0.1, kNear);
    // The source's own volume, not yet multiplied by the listener's 0.5.
    EXPECT_EQ(first["volume"], 0.25);
    EXPECT_EQ(first["loop"], true);
    const Json& second = dump["sources"][1];
    EXPECT_EQ(second["object"], "Idle");
    EXPECT_TRUE(second["clip"].is_null());
    EXPECT_EQ(second["playing"], false);
}

// --- What an output hears ------------------------------------------------------------------------

class AudioOutputTest : public AudioTest {
protected:
    std::vector<Heard> heard;
    void SetUp() override {
        AudioTest::SetUp();
        // Set after the base SetUp, which switches the device off. From here on the calls of the
        // sources land in heard.
        System().SetOutput(std::make_unique<RecordingOutput>(&heard));
    }
    // The engine outlives this fixture's members and still stops its sources.
    void TearDown() override {
        System().SetOutput(nullptr);
        AudioTest::TearDown();
    }
    // The order of the calls without their details, for comparing a whole sequence at once.
    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (auto& h : heard) out.push_back(h.what);
        return out;
    }
};

TEST_F(AudioOutputTest, StartsCarryTheClipLoopAndMixedVolume) {
    AudioSource* s = Source("Music", music);
    s->loop = true;
    s->SetVolume(0.5f);
    AudioListener::SetVolume(0.8f);
    s->Play();
    s->PlayOneShot(blip, 0.5f);
    // Both starts arrive inside the calls, before a frame has run.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].what, "start");
    EXPECT_EQ(heard[0].clip, "Sounds/music");
    EXPECT_TRUE(heard[0].loop);
    // Source times listener: 0.5 * 0.8.
    EXPECT_FLOAT_EQ(heard[0].volume, 0.4f);
    EXPECT_EQ(heard[1].clip, "Sounds/blip");
    EXPECT_FALSE(heard[1].loop) << "one-shots never loop";
    // The one-shot's own 0.5 comes on top of the source and the listener: 0.5 * 0.5 * 0.8.
    EXPECT_FLOAT_EQ(heard[1].volume, 0.2f);
    EXPECT_NE(heard[0].voice, heard[1].voice);

    heard.clear();
    Frames(3);
    EXPECT_TRUE(heard.empty()) << "nothing changed, nothing is said";
}

TEST_F(AudioOutputTest, ChangesReachTheOutputAsTheyHappen) {
    AudioSource* s = Source("Engine", music);
    AudioSource* p = Source("PauseSound", music);
    p->ignoreListenerPause = true;
    s->Play();
    p->Play();
    // s played first, so the first entry is its start. The number picks its entries out from those
    // of PauseSound.
    const VoiceId sv = heard[0].voice;
    heard.clear();

    // Steps build on one another: held and volume are the whole state after the step, not just
    // what it changed. The listener's 0.5 stays, so a source volume of 0.5 gives 0.25, and
    // unmuting returns to 0.25.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool held;
        float volume;
    } steps[] = {
        {"own pause", [&] { s->Pause(); }, true, 1},
        {"own unpause", [&] { s->UnPause(); }, false, 1},
        {"listener pause", [] { AudioListener::SetPause(true); }, true, 1},
        {"listener volume", [] { AudioListener::SetVolume(0.5f); }, true, 0.5f},
        {"listener unpause", [] { AudioListener::SetPause(false); }, false, 0.5f},
        {"source volume", [&] { s->SetVolume(0.5f); }, false, 0.25f},
        {"mute", [&] { s->mute = true; }, false, 0},
        {"unmute", [&] { s->mute = false; }, false, 0.25f},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        heard.clear();
        step.act();
        // mute is a plain field that tells nobody when it is written, so the change is picked up
        // when the frame runs.
        Frames(1);
        std::vector<Heard> mine;
        for (auto& h : heard)
            if (h.voice == sv) mine.push_back(h);
        // One step, one message: the setter and the frame after it must not both report the same
        // change.
        ASSERT_EQ(mine.size(), 1u);
        EXPECT_EQ(mine[0].what, "set");
        EXPECT_EQ(mine[0].held, step.held);
        EXPECT_FLOAT_EQ(mine[0].volume, step.volume);
    }
    for (auto& h : heard) EXPECT_FALSE(h.what == "set" && h.voice != sv && h.held) << "PauseSound is never held";
}

TEST_F(AudioOutputTest, EndsAndStopsAreHeard) {
    AudioSource* s = Source("Shot", half);
    s->Play();
    const VoiceId first = heard.back().voice;
    Frames(31);
    ASSERT_EQ(heard.back().what, "stop");
    EXPECT_EQ(heard.back().voice, first);

    s->Play();
    const VoiceId second = heard.back().voice;
    s->Play();  // restarts: the old voice ends, a new one starts
    const VoiceId third = heard.back().voice;
    // A restart is a new sound with a number of its own, and the stop before it carries the old
    // number.
    EXPECT_NE(second, third);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"start", "stop", "start", "stop", "start"}));
    EXPECT_EQ(heard[3].voice, second);

    heard.clear();
    s->gameObject()->SetActive(false);
    // The stop comes from the deactivation itself, without waiting for a frame.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].what, "stop");
    EXPECT_EQ(heard[0].voice, third);
}

TEST_F(AudioOutputTest, AVoiceHeldFromItsStartStartsWhenReleased) {
    AudioListener::SetPause(true);
    AudioSource* s = Source("Music", music);
    s->Play();
    Frames(5);
    EXPECT_TRUE(heard.empty()) << "nothing is started only to be paused at once";
    AudioListener::SetPause(false);
    // The release sends the start at once, and it is a start and not a set, since the output had
    // not heard of this voice.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].what, "start");
    s->Stop();
    heard.clear();

    // Stopped before it was ever heard: there is nothing to stop.
    AudioListener::SetPause(true);
    s->Play();
    s->Stop();
    EXPECT_TRUE(heard.empty());
}

TEST_F(AudioOutputTest, LoopingSwitchedOnMidPassStartsAgainAsALoop) {
    AudioSource* s = Source("Engine", half);
    s->Play();
    EXPECT_FALSE(heard.back().loop);
    // The output was told to play once, so a changed flag alone would leave it silent after the
    // first pass. It has to be stopped and started again with loop set.
    s->loop = true;
    Frames(31);
    EXPECT_TRUE(s->isPlaying());
    ASSERT_EQ(Kinds(), (std::vector<std::string>{"start", "stop", "start"}));
    EXPECT_TRUE(heard[2].loop);
    // Unlike a second Play, which takes a new number, this goes on as the same voice.
    EXPECT_EQ(heard[2].voice, heard[0].voice) << "the same sound, begun again";
}

TEST_F(AudioOutputTest, ANewOutputTakesOverWhatIsPlaying) {
    AudioSource* s = Source("Music", music);
    s->Play();
    Frames(5);
    std::vector<Heard> second;
    System().SetOutput(std::make_unique<RecordingOutput>(&second));
    // The start is sent while the output is being set, with no frame or new Play needed.
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].what, "start");
    EXPECT_NEAR(s->time(), 5 * kFrame, kNear) << "the sound itself goes on where it was";
    s->Pause();
    std::vector<Heard> third;
    System().SetOutput(std::make_unique<RecordingOutput>(&third));
    Frames(2);
    EXPECT_TRUE(third.empty()) << "a paused sound is not started on the new output";
    // The new output has not heard of the voice yet, so letting it go on means a start there.
    s->UnPause();
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0].what, "start");
}

// --- The device ----------------------------------------------------------------------------------

// Sets an SDL audio driver for one test and puts the environment back.
class DriverScope {
public:
    explicit DriverScope(const char* driver) {
        // Copied into a string, because setenv may make the pointer from getenv invalid.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~DriverScope() {
        // The device is closed while the test's driver is still set, and the environment changes
        // back after that.
        AudioSystem::UseDevice(false);
        // An empty old_ means that there was nothing to put back, so the variable is removed.
        if (old_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    }

private:
    std::string old_;
};

TEST_F(AudioTest, NoDeviceMeansAWarningAndSilentSounds) {
    // SDL reads the variable when its audio is opened, so the scope has to come before
    // UseDevice(true).
    DriverScope driver("no-such-driver");
    LogCapture log;
    AudioSource* s = Source("Music", half);
    AudioSystem::UseDevice(true);
    EXPECT_EQ(System().output(), nullptr);
    EXPECT_TRUE(log.Contains("sound", LogLevel::Warning));
    s->Play();
    // With no output at all the source still keeps time: half plays at frame 30 and is over at 31.
    Frames(30);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, TheMixerFollowsTheSources) {
    DriverScope driver("dummy");
    AudioSystem::UseDevice(true);
    // UseDevice leaves no output when the driver cannot be opened, and then there is no mixer to
    // follow.
    if (!System().output()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    EXPECT_EQ(AudioSystem::Dump()["output"], "device");
    AudioSource* s = Source("Music", music);
    s->loop = true;
    s->Play();
    // The blips start together, so the mixer has to find room for 40 voices beside the music.
    for (int i = 0; i < 40; ++i) s->PlayOneShot(blip);  // more than the first channels
    AudioListener::SetPause(true);
    Frames(2);
    AudioListener::SetPause(false);
    s->SetVolume(0.3f);
    // The two frames under the pause did not count for the blips. Ten more are past their six, so
    // all 40 have ended while the loop goes on.
    Frames(10);
    EXPECT_EQ(s->oneShotsPlaying(), 0);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    // An empty clip takes no voice, with a real device just as without one.
    s->PlayOneShot(Load("Sounds/none"));
    EXPECT_EQ(s->oneShotsPlaying(), 0);
}

}  // namespace
}  // namespace mirello
