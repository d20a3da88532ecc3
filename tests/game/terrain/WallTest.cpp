/*
 * Puts one wall block from the real catalogue into a cell of a fresh 26 by 26 grid, lays bullets
 * over chosen quarter pieces and runs single physics steps. Each hit is then read back from
 * several places that must agree: the pieces still standing, the block's own count, the code in
 * Map::map and the two tagged sound sources. Other tests call the steel switch and the cell
 * clearing directly, and one swaps the block for a border. The grid and the player's tank level
 * are static, so a test that depends on them sets them first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/Tags.hpp"
#include "game/GameHarness.hpp"
#include "game/map/BlockPalette.hpp"
#include "game/map/Map.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/terrain/BorderTrigger.hpp"
#include "game/terrain/Wall.hpp"
#include "game/terrain/WallCleanse.hpp"
#include "game/terrain/WallTrigger.hpp"
#include "game/weapons/BulletController.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "scenes/BlockCatalogue.hpp"
#include "scenes/Bullets.hpp"

namespace mirello {
namespace {
using testing::GameTest;

// One fixed step per frame, so each frame is exactly one round of contacts.
constexpr double kStep = 0.02;
constexpr int kRow = 5, kColumn = 7;
// Column gives x and row gives y, so the block's origin is (224, 160), while Map::map takes the
// row first: At(5, 7).
const Vec3 kOrigin{kColumn * 32.0f, kRow * 32.0f, 0};
// Piece centres from the block's origin: bottom-left, bottom-right, top-left, top-right.
const Vec3 kPiece[4] = {{8, 8, 0}, {24, 8, 0}, {8, 24, 0}, {24, 24, 0}};

// Writes the low byte first, as WAV files need whatever the machine's own byte order: 8000 is
// 0x1F40 and goes out as 40 1F 00 00 in four bytes. More than four bytes would shift a 32-bit
// value too far.
void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A second of quiet 8 kHz mono sound, long enough to still be playing when a test looks.
ClipRef SecondOfSound(const std::filesystem::path& file) {
    // 8000 samples of two bytes each make one second. The length here and the rates in the header
    // below have to change together.
    std::string data(16000, '\0');
    std::string wav = "RIFF";
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of format chunk, 8 of data
    // header and the samples, so 36 + 16000 = 16036.
    PutLE(wav, static_cast<uint32_t>(36 + data.size()), 4);
    wav += "WAVEfmt ";
    // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
    PutLE(wav, 16, 4);
    // The two ones are separate fields: plain PCM first, then a single channel.
    PutLE(wav, 1, 2);
    PutLE(wav, 1, 2);
    PutLE(wav, 8000, 4);
    // Bytes per second, 8000 × 2. The next two fields are the bytes per sample frame and the bits
    // per sample.
    PutLE(wav, 16000, 4);
    PutLE(wav, 2, 2);
    PutLE(wav, 16, 2);
    wav += "data";
    PutLE(wav, static_cast<uint32_t>(data.size()), 4);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // FromFile reads the same path.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << wav << data;
    return AudioClip::FromFile(file.stem().string(), file);
}

// Fixture with a silent audio system, an empty grid and one sound source for each kind of wall
// hit, so a test can tell which of the two rang.
class WallTest : public GameTest {
protected:
    std::filesystem::path clipFile;
    AudioSource* brickSound = nullptr;
    AudioSource* steelSound = nullptr;

    void SetUp() override {
        AudioSystem::UseDevice(false);
        GameTest::SetUp();
        // The map is static and would otherwise carry codes over from an earlier test; some tests
        // expect the neighbouring cells to hold 0.
        Map::map = Grid(26, 26);
        // The running test's name is part of the file name, so tests run side by side in separate
        // processes do not overwrite or delete each other's clip.
        clipFile =
            std::filesystem::temp_directory_path() /
            ("mirello-wall-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".wav");
        ClipRef clip = SecondOfSound(clipFile);
        brickSound = SoundObject(tags::kBrickHitted, clip);
        steelSound = SoundObject(tags::kInvulBrickHitted, clip);
    }
    void TearDown() override {
        std::filesystem::remove(clipFile);
        GameTest::TearDown();
    }

    // The same string serves as name and tag. That is the one handle the game code gets on the
    // source, since the returned pointer stays with the fixture.
    static AudioSource* SoundObject(const char* tag, ClipRef clip) {
        GameObject* o = GameObject::Create(tag);
        o->SetTag(tag);
        auto* s = o->AddComponent<AudioSource>();
        s->SetClip(std::move(clip));
        return s;
    }

    // A block of the real catalogue in its cell, with its code in the grid the way the map build leaves it.
    GameObject* PlaceBlock(int32_t code) {
        // Built once per process and shared by the tests; each call instantiates its own block, so
        // pieces knocked out in one test do not show up in the next.
        static const auto catalogue = BattlefieldCatalogue();
        for (auto& entry : catalogue)
            if (entry->mapId == code) {
                Map::map.Set(kRow, kColumn, code);
                return entry->prefab.Instantiate(kOrigin);
            }
        // ADD_FAILURE records the failure without leaving the test, so the caller does get the
        // null pointer.
        ADD_FAILURE() << "no catalogue entry for code " << code;
        return nullptr;
    }

    // A bare bullet that stays put: only its owner flags, so the wall's side of the contact is all that runs.
    GameObject* Bullet(Vec3 at, bool playerOwner, const char* tag = tags::kBullet) {
        // The box is 8 units wide and a piece 16, so a bullet on a piece's centre spans 4 to 12
        // within it and touches none of its neighbours.
        GameObject* b = GameObject::Create("bullet");
        b->SetTag(tag);
        b->transform().SetPosition(at);
        auto* box = b->AddComponent<BoxCollider>();
        box->SetSize({8, 8});
        box->SetMoving(true);
        auto* c = b->AddComponent<BulletController>();
        c->playerOwner = playerOwner;
        c->AIOwner = !playerOwner;
        c->bulletSpeed = 0;
        return b;
    }

    // Counts the pieces' own flags, not whether the block is shown: steel taken whole at level 4
    // is hidden but still counts 4.
    static int Standing(GameObject* block) {
        int n = 0;
        for (int k = 0; k < block->childCount(); ++k) n += block->GetChild(k)->activeSelf() ? 1 : 0;
        return n;
    }
};

// Each row hits a new block's bottom-left piece once. The tank level is the player's, so an enemy
// bullet must leave steel alone even when that level is 4.
TEST_F(WallTest, OneHitOnAPiece) {
    struct Case {
        const char* what;
        int32_t code;
        int tankLevel;
        bool playerOwner;
        const char* tag;
        int standing;
        int32_t cell;
        bool blockShown;
        bool brickRang, steelRang;
    } cases[] = {
        {"player's bullet on brick", block::kBrick, 1, true, tags::kBullet, 3, block::kBrick, true, true, false},
        {"enemy bullet on brick", block::kBrick, 4, false, tags::kBullet, 3, block::kBrick, true, true, false},
        {"player's bullet on steel, level 3", block::kSteel, 3, true, tags::kBullet, 4, block::kSteel, true, false,
         true},
        {"enemy bullet on steel, level 4", block::kSteel, 4, false, tags::kBullet, 4, block::kSteel, true, false, true},
        {"player's bullet on steel, level 4", block::kSteel, 4, true, tags::kBullet, 4, 0, false, false, true},
        {"a tank against brick", block::kBrick, 4, true, tags::kPlayer, 4, block::kBrick, true, false, false},
        {"a tank against steel", block::kSteel, 4, true, tags::kPlayer, 4, block::kSteel, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameLevelProgress::playerTankLevel = c.tankLevel;
        // A row lasts two steps, 0.04 s, and the clip a whole second, so a sound from the row
        // before would still be playing.
        brickSound->Stop();
        steelSound->Stop();
        GameObject* block = PlaceBlock(c.code);
        GameObject* bullet = Bullet(kOrigin + kPiece[0], c.playerOwner, c.tag);
        Frames(1, kStep);
        EXPECT_EQ(Standing(block), c.standing);
        EXPECT_EQ(Map::map.At(kRow, kColumn), c.cell);
        EXPECT_EQ(block->activeSelf(), c.blockShown);
        // Only brick counts down; steel taken at level 4 goes as a whole.
        EXPECT_EQ(block->GetComponent<WallCleanse>()->wallsAlive, c.standing);
        EXPECT_EQ(brickSound->isPlaying(), c.brickRang);
        EXPECT_EQ(steelSound->isPlaying(), c.steelRang);
        // The extra frame lets both removals take effect before the next row puts its block into
        // the same cell.
        Destroy(bullet);
        Destroy(block);
        Frames(1, kStep);
    }
}

// Knocks the pieces out one at a time, so the count runs 3, 2, 1, 0. The cell's code and the
// block's visibility may change at 0 and no earlier.
TEST_F(WallTest, TheFourthPieceFreesTheCell) {
    GameObject* block = PlaceBlock(block::kBrick);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        GameObject* bullet = Bullet(kOrigin + kPiece[k], true);
        Frames(1, kStep);
        EXPECT_FALSE(block->GetChild(k)->activeSelf());
        EXPECT_EQ(block->GetComponent<WallCleanse>()->wallsAlive, 3 - k);
        // Until the last piece falls, tanks still find the cell blocked.
        EXPECT_EQ(Map::map.At(kRow, kColumn), k < 3 ? block::kBrick : 0);
        EXPECT_EQ(block->activeSelf(), k < 3);
        // Takes the spent bullet out of play, so the next step's hit comes from the new one alone.
        bullet->SetActive(false);
    }
}

TEST_F(WallTest, ARealBulletOnACellLineTakesBothPiecesInOneStep) {
    GameObject* block = PlaceBlock(block::kBrick);
    // Flying up the line between the two bottom pieces; after one step (9.6 units) its box overlaps
    // both and still stays below the upper two.
    GameObject* bullet = BulletTemplate().Instantiate(kOrigin + Vec3{16, -6, 0}, 0);
    // The step carries the bullet from 6 units below the block to 3.6 above its lower edge.
    Frames(1, kStep);
    EXPECT_FALSE(block->GetChild(0)->activeSelf());
    EXPECT_FALSE(block->GetChild(1)->activeSelf());
    EXPECT_TRUE(block->GetChild(2)->activeSelf());
    EXPECT_TRUE(block->GetChild(3)->activeSelf());
    EXPECT_EQ(block->GetComponent<WallCleanse>()->wallsAlive, 2);
    EXPECT_FALSE(bullet->activeSelf()) << "the bullet ends when the frame is over";
}

TEST_F(WallTest, TwoBulletsReachingOnePieceInOneStepBothHitIt) {
    GameObject* block = PlaceBlock(block::kBrick);
    // Both over the bottom-left piece only, and apart from each other (their boxes share an edge).
    GameObject* low = BulletTemplate().Instantiate(kOrigin + Vec3{1, -5, 0}, 0);
    GameObject* high = BulletTemplate().Instantiate(kOrigin + Vec3{8, 9, 0}, 0);
    // At the template's speed the step would carry the upper bullet from 9 to 18.6, into the
    // top-left piece that starts at 16.
    for (GameObject* b : {low, high}) b->GetComponent<BulletController>()->bulletSpeed = 0;
    Frames(1, kStep);
    EXPECT_FALSE(block->GetChild(0)->activeSelf());
    for (int k = 1; k < 4; ++k) EXPECT_TRUE(block->GetChild(k)->activeSelf()) << k;
    EXPECT_EQ(block->GetComponent<WallCleanse>()->wallsAlive, 3) << "one piece counts once";
    EXPECT_FALSE(low->activeSelf());
    EXPECT_FALSE(high->activeSelf()) << "the second bullet hit the piece too";
    int blasts = 0;
    // Blasts already marked for removal may still be in the list, so they are left out of the
    // count.
    for (auto& o : engine.objects()) blasts += o->name == "WallBlow" && !o->destroyRequested();
    EXPECT_EQ(blasts, 2);
}

TEST_F(WallTest, SwitchingToSteelStandsEveryPieceUpAgain) {
    GameObject* block = PlaceBlock(block::kBaseWall);
    auto* wall = block->GetComponent<Wall>();
    ASSERT_NE(wall, nullptr);
    Frames(1, kStep);
    // Two opposite corners are knocked out, so standing up again is checked on a lower and an
    // upper piece.
    Bullet(kOrigin + kPiece[0], false);
    Bullet(kOrigin + kPiece[3], false);
    Frames(1, kStep);
    ASSERT_EQ(Standing(block), 2);

    // The switch is checked with no frame in between, so it has to reach all four pieces at once.
    // The two bullets still lie on the block, and a step run after going back to brick could knock
    // pieces out again.
    wall->SetState(true);
    EXPECT_TRUE(wall->isInvulnarable);
    EXPECT_EQ(Standing(block), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(block->GetChild(k)->GetComponent<WallTrigger>()->isInvulnarable);
        EXPECT_EQ(block->GetChild(k)->GetComponent<SpriteRenderer>()->sprite, "steel");
    }
    wall->SetState(false);
    EXPECT_EQ(Standing(block), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_FALSE(block->GetChild(k)->GetComponent<WallTrigger>()->isInvulnarable);
        EXPECT_EQ(block->GetChild(k)->GetComponent<SpriteRenderer>()->sprite, "brick");
    }
}

// Clearing does two things, zeroing the cell and hiding the block, but putting back undoes just
// the first. Whoever restores a wall has to show the block as well.
TEST_F(WallTest, CleanseAndPutBackWriteTheBlocksOwnCell) {
    GameObject* block = PlaceBlock(block::kBaseWall);
    auto* cleanse = block->GetComponent<WallCleanse>();
    cleanse->Cleanse();
    EXPECT_EQ(Map::map.At(kRow, kColumn), 0);
    EXPECT_FALSE(block->activeSelf());
    cleanse->SetPositionOnMatrix();
    EXPECT_EQ(Map::map.At(kRow, kColumn), block::kBaseWall);
    EXPECT_FALSE(block->activeSelf()) << "putting the code back does not show the block";
    // Neighbouring cells are never touched.
    EXPECT_EQ(Map::map.At(kRow, kColumn + 1), 0);
    EXPECT_EQ(Map::map.At(kRow + 1, kColumn), 0);
}

TEST_F(WallTest, TheBorderRingsOnlyForBullets) {
    GameObject* border = GameObject::Create("Border Left");
    border->transform().SetPosition({-16, 400, 0});
    // Centred on x = -16, the border reaches from -32 to 0, so both objects at x = -4 overlap it.
    border->AddComponent<BoxCollider>()->SetSize({32, 900});
    border->AddComponent<BorderTrigger>();
    // The tank goes first: once the bullet has rung the border, the one-second clip would hide
    // whether the tank rang it too.
    GameObject* tank = Bullet({-4, 100, 0}, true, tags::kPlayer);
    Frames(1, kStep);
    EXPECT_FALSE(steelSound->isPlaying());
    tank->SetActive(false);
    Bullet({-4, 300, 0}, true);
    Frames(1, kStep);
    EXPECT_TRUE(steelSound->isPlaying());
    EXPECT_FALSE(brickSound->isPlaying());
}

}  // namespace
}  // namespace mirello
