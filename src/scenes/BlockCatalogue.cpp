/*
 * Turns the block palette into lists of entries, each pairing a map code and colour with a
 * template that builds the block. The battlefield list picks a builder by code: walls become four
 * separate pieces, while the other blocks are one picture with whatever box, tag and behaviour
 * they need. The caption list reuses the four-piece layout for brick and steel but adds sprites
 * alone. Builders receive an object whose origin is the cell's bottom-left corner, so pictures and
 * boxes are shifted from there to the middle of what they cover.
 */
#include "scenes/BlockCatalogue.hpp"

#include "base/Tags.hpp"
#include "game/map/Block.hpp"
#include "game/map/BlockPalette.hpp"
#include "game/terrain/BaseQuarter.hpp"
#include "game/terrain/BaseTrigger.hpp"
#include "game/terrain/Wall.hpp"
#include "game/terrain/WallCleanse.hpp"
#include "game/terrain/WallTrigger.hpp"
#include "game/terrain/WaterClear.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteAnimator.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace mirello {
namespace {
// A block's origin is its cell's bottom-left corner; a wall cell is four 16-unit pieces.
constexpr Vec3 kPieceCentres[4] = {{8, 8, 0}, {24, 8, 0}, {8, 24, 0}, {24, 24, 0}};
// Side of a wall piece. The centres above lie half of this from the cell's edges and a full side
// from each other, so the four boxes tile the cell without gaps or overlap; change them together.
constexpr float kPiece = 16;
constexpr Vec3 kCellCentre{16, 16, 0};

// Drawing order on the field: ground, then walls and tanks, then the forest over everything.
constexpr int kGroundOrder = 0;
// The gaps between the layers leave room for things drawn in between, such as bullets at 15 and
// blasts at 20, which show over walls but under the forest.
constexpr int kWallOrder = 10;
constexpr int kForestOrder = 50;

// A picture child centred in the block's cell.
SpriteRenderer* AddPicture(GameObject& root, const char* sprite, int order, const char* animation = nullptr) {
    // The picture is a child because the root's origin is a corner: moving the child centres the
    // sprite and leaves the block's own position alone.
    GameObject* picture = root.CreateChild("picture");
    picture->transform().SetLocalPosition(kCellCentre);
    auto* r = picture->AddComponent<SpriteRenderer>(sprite);
    r->sortingOrder = order;
    // Without an animation name the block keeps the still sprite; with one, that sprite is just
    // the starting look.
    if (animation) picture->AddComponent<SpriteAnimator>(animation);
    return r;
}

// The offset runs from the object's origin. A wall piece already stands at its centre and passes
// zero, while a box on a block's corner origin needs half a cell each way.
BoxCollider* AddTrigger(GameObject& o, Vec2 size, Vec2 offset) {
    auto* c = o.AddComponent<BoxCollider>();
    c->size = size;
    c->offset = offset;
    return c;
}

// Stamps the built block with the same code and colour that Entry puts on its catalogue entry, so
// the two agree.
Block* AddBlock(GameObject& root, const BlockKind& kind) {
    auto* b = root.AddComponent<Block>();
    b->mapId = kind.code;
    b->colorId = kind.colour;
    return b;
}

// Brick, steel and the base wall: four pieces that bullets knock out one by one.
void BuildWall(GameObject& root, const BlockKind& kind, bool steel, bool switchable) {
    AddBlock(root, kind);
    root.AddComponent<WallCleanse>();
    // Filled in the order of kPieceCentres: bottom left, bottom right, top left, top right.
    std::vector<WallTrigger*> parts;
    for (int k = 0; k < 4; ++k) {
        GameObject* piece = root.CreateChild("piece " + std::to_string(k));
        // Tag, box and trigger go on the piece rather than the root, so a hit concerns one quarter
        // of the cell.
        piece->SetTag(tags::kWall);
        piece->transform().SetLocalPosition(kPieceCentres[k]);
        AddTrigger(*piece, {kPiece, kPiece}, {});
        piece->AddComponent<SpriteRenderer>(steel ? "steel" : "brick")->sortingOrder = kWallOrder;
        auto* trigger = piece->AddComponent<WallTrigger>();
        // Each piece gets both sprite names, whichever material it starts with, so that its look
        // can change later.
        trigger->brickSprite = "brick";
        trigger->steelSprite = "steel";
        trigger->isInvulnarable = steel;
        parts.push_back(trigger);
    }
    // Only the base wall asks for this: a Wall on the root that holds all four pieces and can
    // treat them as one.
    if (switchable) {
        auto* wall = root.AddComponent<Wall>();
        wall->isInvulnarable = steel;
        wall->Wire({.parts = parts});
    }
}

// Nothing is built here: the builder is stored in the template under the kind's name.
std::shared_ptr<BlockEntry> Entry(const BlockKind& kind, Template::Builder build) {
    auto e = std::make_shared<BlockEntry>();
    e->mapId = kind.code;
    e->colorId = kind.colour;
    e->prefab = Template(std::string(kind.name), std::move(build));
    return e;
}
}  // namespace

std::vector<std::shared_ptr<const BlockEntry>> BattlefieldCatalogue() {
    std::vector<std::shared_ptr<const BlockEntry>> catalogue;
    for (const BlockKind& kind : kBlockPalette) {
        // The builders outlive this loop, so each carries a pointer to the palette's own element.
        const BlockKind* k = &kind;
        switch (kind.code) {
            case block::kBrick:
                catalogue.push_back(Entry(kind, [k](GameObject& r) { BuildWall(r, *k, false, false); }));
                break;
            case block::kSteel:
                catalogue.push_back(Entry(kind, [k](GameObject& r) { BuildWall(r, *k, true, false); }));
                break;
            // Starts as plain brick, but with the Wall component that the ordinary brick goes
            // without.
            case block::kBaseWall:
                catalogue.push_back(Entry(kind, [k](GameObject& r) { BuildWall(r, *k, false, true); }));
                break;
            // A marker with no box, so it has nothing for bullets or tanks to touch.
            case block::kSpawn:
                catalogue.push_back(Entry(kind, [k](GameObject& r) {
                    AddBlock(r, *k);
                    AddPicture(r, "spawn_marker", kGroundOrder);
                }));
                break;
            case block::kEscalator:
                catalogue.push_back(Entry(kind, [k](GameObject& r) {
                    AddBlock(r, *k);
                    AddPicture(r, "escalator_up_0", kGroundOrder, "escalator_up");
                }));
                break;
            case block::kForest:
                catalogue.push_back(Entry(kind, [k](GameObject& r) {
                    AddBlock(r, *k);
                    r.SetTag(tags::kWood);
                    // Bullets meet the piece; the pistol clears the piece's parent, the whole block.
                    GameObject* piece = r.CreateChild("leaves");
                    piece->SetTag(tags::kWood);
                    // The leaves object stays at the cell's corner, hence the half-cell offset.
                    AddTrigger(*piece, {kCellSize, kCellSize}, {kCellSize / 2, kCellSize / 2});
                    AddPicture(r, "forest", kForestOrder);
                }));
                break;
            case block::kWater:
                catalogue.push_back(Entry(kind, [k](GameObject& r) {
                    AddBlock(r, *k);
                    r.SetTag(tags::kWater);
                    r.AddComponent<WaterClear>();
                    // Unlike the forest, water has its box on the root itself, next to the tag and
                    // WaterClear.
                    AddTrigger(r, {kCellSize, kCellSize}, {kCellSize / 2, kCellSize / 2});
                    AddPicture(r, "water_0", kGroundOrder, "water");
                }));
                break;
            case block::kBase:
                catalogue.push_back(Entry(kind, [k](GameObject& r) {
                    AddBlock(r, *k);
                    AddTrigger(r, {kCellSize, kCellSize}, {kCellSize / 2, kCellSize / 2});
                    // The picture spans the whole 2 × 2 patch from its bottom-left cell.
                    SpriteRenderer* picture = AddPicture(r, "base", kWallOrder);
                    // Replaces the cell centre that AddPicture set: one full cell right and up is
                    // the middle of the 2 × 2 patch. The box above still covers a single cell.
                    picture->transform().SetLocalPosition({kCellSize, kCellSize, 0});
                    r.AddComponent<BaseQuarter>();
                    r.AddComponent<BaseTrigger>();
                    auto* look = r.AddComponent<Animator>();
                    // The sprite sits on the picture child, so the animator is pointed there
                    // instead of at the root.
                    look->target = picture->gameObject();
                    look->AddBool("IsDestroyed");
                    // This state depends on the flag; the next has no condition and serves while
                    // the flag is unset.
                    look->AddState(Animator::State::Named("Destroyed").If("IsDestroyed").Still("base_destroyed"));
                    look->AddState(Animator::State::Named("Standing").Still("base"));
                }));
                break;
            default: break;  // empty cells get nothing
        }
    }
    return catalogue;
}

// Caption letters are pictures only: nothing on the field meets them.
std::vector<std::shared_ptr<const BlockEntry>> CaptionCatalogue() {
    constexpr int kCaptionOrder = 70;  // over everything left on the field
    std::vector<std::shared_ptr<const BlockEntry>> catalogue;
    for (const BlockKind& kind : kBlockPalette) {
        // Other kinds get no entry, so a caption drawing can use only these two materials.
        if (kind.code != block::kBrick && kind.code != block::kSteel) continue;
        const char* sprite = kind.code == block::kSteel ? "steel" : "brick";
        // Captures the sprite name, a string literal, so the template does not depend on the
        // loop's variables.
        catalogue.push_back(Entry(kind, [sprite](GameObject& r) {
            for (int k = 0; k < 4; ++k) {
                GameObject* piece = r.CreateChild("piece " + std::to_string(k));
                piece->transform().SetLocalPosition(kPieceCentres[k]);
                piece->AddComponent<SpriteRenderer>(sprite)->sortingOrder = kCaptionOrder;
            }
        }));
    }
    return catalogue;
}

}  // namespace mirello
