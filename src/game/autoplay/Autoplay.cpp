#include "game/autoplay/Autoplay.hpp"
#include "game/autoplay/Foresight.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <queue>

#include "game/bonuses/BonusesManager.hpp"
#include "game/enemies/AIMovement.hpp"
#include "game/enemies/AITrigger.hpp"
#include "game/enemies/SpawnManager.hpp"
#include "game/map/BlockPalette.hpp"
#include "game/map/Map.hpp"
#include "game/player/PlayerController.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "game/state/GameStart.hpp"
#include "game/weapons/BulletController.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mirello {
namespace autoplay {
struct Dir {
    const char* key;
    int dr, dc;
    float degrees;  // the tank's picture turned this way
};

struct Seen {
    const Grid& map = Map::map;
    std::vector<std::pair<int, int>> enemies;  // anchors (row, column)
    std::vector<int> aims;                     // the way each enemy's gun points: an index of kDirs
    std::vector<Flight> shots, ownShots;       // the enemies' bullets in flight and the tank's own
    std::vector<std::pair<int, int>> bonuses;  // cells
    std::pair<int, int> base{-100, -100};
};
}  // namespace autoplay

namespace {
constexpr int32_t kField = 26;
// The tank stands on a 2 x 2 footprint whose top-left cell is (row, column): rows row - 1 and row.
constexpr int32_t kMinRow = 1, kMaxRow = 25, kMaxColumn = 24;
constexpr int kBrickCost = 12;     // a few shots: worth a detour of that many cells
constexpr int kEscalatorCost = 6;  // it carries the tank off its path
constexpr int kGuardRadius = 8;    // an enemy this near the base is hunted first
constexpr int kBonusReach = 24;    // a bonus this far along the way is worth the detour
constexpr int kShotReach = 7;      // cells a shot is aimed over, and a gun feared over: near, shots rarely miss
constexpr int kStuckFrames = 40;
constexpr int kSureHit = 4;     // cells along a shot's lane where a tank cannot get out of its way
constexpr int kBoldBricks = 4;  // cells of bricks a shot at a tank eats through, once it takes the risks
constexpr int64_t kBoldAfterFrames = 30 * 60;
constexpr int kAim = 1;      // cells off the centre line a shot still meets a tank
constexpr int kGoalAim = 0;  // where it drives to shoot from: the centre line, where shots meet head on
constexpr int kDetourFrames = 24;
constexpr float kStickDeadZone = 0.2f;
constexpr int kMenuPause = 20;                  // frames between two presses on a menu, as a hand would
constexpr double kShotPause = 0.25 + 1.0 / 60;  // and a frame, for the press to be seen
constexpr float kSecondShotDelay = 0.15f;       // seconds from the press to the second bullet

using autoplay::Dir;
using autoplay::Seen;
constexpr std::array<Dir, 4> kDirs{{{"Up", 1, 0, 0}, {"Down", -1, 0, 180}, {"Left", 0, -1, 90}, {"Right", 0, 1, 270}}};

bool Wall(int32_t code) {
    return code == block::kSteel || code == block::kWater || code == block::kBase || code == block::kBaseWall;
}
bool Enemy(int32_t code) { return code == block::kEnemyAnchor || code == block::kEnemyBody; }

// The two cells the tank at (r, c) enters when it steps one cell in direction d.
std::array<std::pair<int, int>, 2> Entering(int r, int c, const Dir& d) {
    if (d.dr > 0) return {{{r + 1, c}, {r + 1, c + 1}}};
    if (d.dr < 0) return {{{r - 2, c}, {r - 2, c + 1}}};
    if (d.dc > 0) return {{{r, c + 2}, {r - 1, c + 2}}};
    return {{{r, c - 1}, {r - 1, c - 1}}};
}

Seen Look() {
    Seen s;
    for (const Ref<GameObject>& o : SpawnManager::tanks) {
        GameObject* tank = o.get();
        if (!tank || !tank->activeInHierarchy()) continue;
        auto* t = tank->GetComponent<AITrigger>();
        if (!t || t->dead) continue;
        s.enemies.push_back({t->thisY, t->thisX});
        // An enemy's picture at 0 degrees points down the field; its turns count the other way.
        auto* m = tank->GetComponent<AIMovement>();
        const float angle = m && m->AISprite ? m->AISprite->localRotation() : 0;
        static constexpr int kAims[4] = {1, 3, 0, 2};  // 0: down, 90: right, 180: up, 270: left
        s.aims.push_back(kAims[static_cast<int>(std::lround(angle / 90.0f)) & 3]);
    }
    for (const Ref<GameObject>& o : AIMovement::bullets) {
        GameObject* b = o.get();
        if (!b || !b->activeInHierarchy()) continue;
        auto* c = b->GetComponent<BulletController>();
        if (!c) continue;
        Vec3 p = b->transform().position();
        const int heading = static_cast<int>(std::lround(b->transform().rotation() / 90.0f)) & 3;
        // Heading from the bullet's turn: 0 up, 1 left, 2 down, 3 right (counter-clockwise).
        static constexpr int kWays[4] = {0, 2, 1, 3};
        const autoplay::Flight flight{{p.x / kCellSize, p.y / kCellSize},
                                      autoplay::WayVector(kWays[heading]) * (c->bulletSpeed / 4)};
        (c->playerOwner ? s.ownShots : s.shots).push_back(flight);
    }
    for (const Ref<GameObject>& o : BonusesManager::bonusSpawned) {
        GameObject* b = o.get();
        if (!b || !b->activeInHierarchy()) continue;
        Vec3 p = b->transform().position();
        if (p.x > 3000 || p.y > 3000) continue;  // taken, or replaced
        s.bonuses.push_back({CellOf(p.y), CellOf(p.x)});
    }
    for (int r = 0; r < Map::mapFPlayer.rows(); ++r)
        for (int c = 0; c < Map::mapFPlayer.columns(); ++c)
            if (Map::mapFPlayer.At(r, c) == block::kBase) s.base = {r, c};
    return s;
}

// Whether a shot of the tank at (r, c) in direction d reaches the enemy anchored at e: its lane
// meets the enemy's footprint, nothing a bullet cannot pass (or must not hit) is between, and no
// more than bricksThrough cells of bricks, which take the shots while the enemy drives away.
bool InLine(const Seen& s, int r, int c, const Dir& d, std::pair<int, int> e, int aim = kAim, int bricksThrough = 0,
            int reach = kShotReach) {
    const auto [er, ec] = e;
    if (d.dr != 0) {
        if (std::abs(ec - c) > aim) return false;
        if ((er - r) * d.dr <= 0) return false;
        const int from = d.dr > 0 ? r + 1 : r - 2, to = d.dr > 0 ? er - 1 : er + 1;
        int bricks = 0;
        for (int row = from; d.dr > 0 ? row < to : row > to; row += d.dr) {
            for (int col : {c, c + 1})
                if (Wall(s.map.At(row, col, block::kSteel))) return false;
            bricks += s.map.At(row, c) == block::kBrick || s.map.At(row, c + 1) == block::kBrick;
        }
        return std::abs(er - r) <= reach && bricks <= bricksThrough;
    }
    if (std::abs(er - r) > aim) return false;
    if ((ec - c) * d.dc <= 0) return false;
    const int from = d.dc > 0 ? c + 2 : c - 1, to = d.dc > 0 ? ec : ec + 1;
    int bricks = 0;
    for (int col = from; d.dc > 0 ? col < to : col > to; col += d.dc) {
        for (int row : {r, r - 1})
            if (Wall(s.map.At(row, col, block::kSteel))) return false;
        bricks += s.map.At(r, col) == block::kBrick || s.map.At(r - 1, col) == block::kBrick;
    }
    return std::abs(ec - c) <= reach && bricks <= bricksThrough;
}

// How dangerous standing at (r, c) is: in front of an enemy's gun, one cell off its centre line
// (where shots pass each other and both hit) much more than on it (where they meet).
int Danger(const Seen& s, int r, int c) {
    int danger = 0;
    for (size_t i = 0; i < s.enemies.size(); ++i) {
        const Dir& gun = kDirs[static_cast<size_t>(s.aims[i])];
        const Dir* back = nullptr;
        for (const Dir& d : kDirs)
            if (d.dr == -gun.dr && d.dc == -gun.dc) back = &d;
        if (!InLine(s, r, c, *back, s.enemies[i])) continue;
        const bool centre = gun.dr != 0 ? s.enemies[i].second == c : s.enemies[i].first == r;
        danger += centre ? 2 : 10;
    }
    return danger;
}

// Never toward its own base: a shot whose lane meets the base or its wall before steel or a near
// enemy, bricks or not (shots eat through them), is not fired.
bool SafeShot(int r, int c, int way) {
    const Dir& d = kDirs[static_cast<size_t>(way)];
    for (int step = 1; step <= kField; ++step) {
        bool stopped = true, enemy = false;
        for (int side = 0; side < 2; ++side) {
            const int row = d.dr > 0 ? r + step : d.dr < 0 ? r - 1 - step : r - side;
            const int col = d.dc > 0 ? c + 1 + step : d.dc < 0 ? c - step : c + side;
            const int32_t code = Map::map.At(row, col, block::kSteel);
            if (code == block::kBase || code == block::kBaseWall) return false;
            stopped = stopped && code == block::kSteel;
            enemy = enemy || Enemy(code);
        }
        // A tank this near takes the shot before it can drive out of the way.
        if (stopped || (enemy && step <= kSureHit)) return true;
    }
    return true;
}

// An enemy in the open lane above the base: nothing but water or forest between it and the base's
// ring, so whatever it fires down lands there. It is shot from below, standing in the lane.
bool DownTheLane(const Seen& s, std::pair<int, int> e) {
    const auto [br, bc] = s.base;
    const auto [er, ec] = e;
    if (std::abs(ec - (bc - 1)) > 1 || er <= br + 2) return false;
    for (int r = er - 2; r > br + 1; --r)
        for (int c = std::max(ec, bc - 1); c <= std::min(ec + 1, bc); ++c) {
            const int32_t code = s.map.At(r, c, block::kSteel);
            if (code == block::kBrick || code == block::kSteel) return false;
        }
    return true;
}

bool Inside(int r, int c) { return r >= kMinRow && r <= kMaxRow && c >= 0 && c <= kMaxColumn; }

int Index(int r, int c) { return r * kField + c; }
}  // namespace

Autoplay::Autoplay(KeySink keys, PointerSink pointer) : keys_(std::move(keys)), pointer_(std::move(pointer)) {}

void Autoplay::Hold(const std::string& key, bool down) {
    bool& held = held_[key];
    if (held == down) return;
    held = down;
    if (down) ++owed_[key];
    keys_(key, down);
}

void Autoplay::Tap(const std::string& key) { Hold(key, true); }

void Autoplay::ReleaseAll() {
    for (auto& [key, held] : held_)
        if (held) {
            held = false;
            keys_(key, false);
        }
}

void Autoplay::SeeKeyDown(const std::string& key) {
    if (!active_) return;
    auto it = owed_.find(key);
    if (it != owed_.end() && it->second > 0) {
        --it->second;
        return;
    }
    HandBack();
}

void Autoplay::SeeStick(Vec2 stick) {
    if (active_ && std::max(std::fabs(stick.x), std::fabs(stick.y)) > kStickDeadZone) HandBack();
}

// Theirs from now on; the bot lets go of everything it held.
void Autoplay::HandBack() {
    active_ = false;
    handedBackAt_ = frame_ + 1;  // the frame that takes the press in
    ReleaseAll();
}

void Autoplay::Think(int64_t frame, double gameTime) {
    frame_ = frame;
    gameTime_ = gameTime;
    if (!active_) return;
    // A tap lasts one frame: what went down last frame comes up now, so the next press is new.
    for (const char* key : {"Return", "Space"})
        if (held_[key]) Hold(key, false);
    const std::string screen = GameStart::Showing();
    if (screen != screen_) {
        if (screen == "levelStart") {
            levelStartedAt_ = gameTime;
            targetLevel_ = GameLevelProgress::currLevel;
            world_ = GameLevelProgress::currWorld ? std::atoi(GameLevelProgress::currWorld->c_str()) : world_;
        }
        // The end of a level: the score screen after a clear, or the game-over caption after a loss.
        if ((screen_ == "playing" || screen_ == "offer") && (screen == "score" || screen == "gameOver")) {
            outcomes_.push_back(
                {world_, targetLevel_, GameLevelProgress::playerLifes >= 0, frame, gameTime - levelStartedAt_});
        }
        screen_ = screen;
        menuWait_ = kMenuPause;
        lastHighlight_ = -1;
        if (screen != "playing") ReleaseAll();
    }
    if (screen == "playing") {
        Play();
        return;
    }
    if (menuWait_ > 0) {
        --menuWait_;
        return;
    }
    menuWait_ = kMenuPause;
    if (screen == "levelChoice") {
        ChooseLevel();
    } else if (screen == "worldChoice") {
        Tap("Return");
    } else if (screen == "offer") {
        // No, with the pointer, as a player answers the panel.
        GameObject* no = GameObject::Find("AdsNoButton");
        auto* rect = no ? no->GetComponent<RectTransform>() : nullptr;
        if (!rect) return;
        const Rect r = rect->ScreenRect();
        const Vec2 at{r.x + r.width / 2, static_cast<float>(Screen::height()) - (r.y + r.height / 2)};
        pointer_(at, 0);
        pointer_(at, 2);
    }
}

// Toward the level it was playing: the chooser's highlight moves over the open levels only.
void Autoplay::ChooseLevel() {
    // Past the world's last level a player starts the world over.
    if (targetLevel_ > GameLevelProgress::kLevelsPerWorld) targetLevel_ = 1;
    const int32_t at = chooserCursor ? chooserCursor() : 0;
    const char* key = nullptr;
    if (targetLevel_ <= 0 || at == targetLevel_) {
        Tap("Return");
        return;
    }
    if (at == 36 || at < targetLevel_)
        key = "Right";
    else
        key = "Left";
    // A highlight that cannot get nearer (the level is not open) takes the one it stands on.
    if (key == std::string("Right") && at != 36 && at == lastHighlight_) {
        Tap("Return");
        return;
    }
    lastHighlight_ = at;
    Hold(key, true);
    Hold(key, false);
}

// What the stages chose for this frame; pressed once the bullets in flight have had their say.
void Autoplay::Drive(const char* direction, bool fire) {
    plan_ = {-1, fire};
    for (size_t i = 0; i < kDirs.size(); ++i)
        if (direction && std::string(direction) == kDirs[i].key) plan_.way = static_cast<int>(i);
}

void Autoplay::Press(const autoplay::Move& move) {
    lastStep_ = move.way;
    for (size_t i = 0; i < kDirs.size(); ++i) Hold(kDirs[i].key, move.way == static_cast<int>(i));
    // A shot pressed with a turn leaves the old way: the gun turns this frame and fires the next.
    if (move.fire && (move.way < 0 || move.way == facing_) &&
        SafeShot(PlayerController::playerY, PlayerController::playerX, facing_))
        Tap("Space");
}

// The tank as the foresight sees it: where it stands, where its gun points and how soon it can fire.
autoplay::Body Autoplay::Sense(const Seen& s) const {
    autoplay::Body body;
    const PlayerController* tank = FindObjectOfType<PlayerController>();
    const Vec3 p = tank ? tank->transform().position() : Vec3{};
    body.centre = {p.x / kCellSize + 1, p.y / kCellSize};
    body.row = PlayerController::playerY;
    body.column = PlayerController::playerX;
    body.facing = facing_;
    const int level = GameLevelProgress::playerTankLevel;
    body.shotSpeed = level >= 2 ? 20.0f : 15.0f;
    const int inFlight = BulletController::BulletsFromPlayer;
    if (level >= 3) {
        body.readyIn = inFlight == 0 ? 0 : inFlight == 1 ? kSecondShotDelay : autoplay::kNever;
        return body;
    }
    // One bullet at a time, and a quarter second between shots.
    body.readyIn = std::max(0.0, lastShotAt_ + kShotPause - gameTime_);
    if (inFlight > 0) {
        float landing = autoplay::kNever;
        for (const autoplay::Flight& f : s.ownShots) {
            const float speed = std::max(std::fabs(f.velocity.x), std::fabs(f.velocity.y));
            if (speed > 0)
                landing = std::min(landing, autoplay::FlightLength(s.map, f.at, autoplay::WayOf(f.velocity)) / speed);
        }
        body.readyIn = std::max(body.readyIn, landing);
    }
    return body;
}

// The stages' choice, unless a bullet in flight would meet the tank or the base on it: then the
// move among the others that fares best (standing and shooting it down, or stepping aside).
autoplay::Move Autoplay::Choose(const Seen& s, const autoplay::Move& plan) const {
    const autoplay::Body body = Sense(s);
    auto cost = [&](const autoplay::Move& m) {
        const autoplay::Outlook o = autoplay::Foresee(s.map, body, m, s.shots, s.ownShots);
        float c = 0;
        if (o.baseHit < autoplay::kNever) c += 1000 - o.baseHit;
        if (o.tankHit < autoplay::kNever) c += 100 - 10 * o.tankHit;
        return c;
    };
    float best = cost(plan);
    if (best <= 0) return plan;
    autoplay::Move chosen = plan;
    for (int way = -1; way < 4; ++way)
        for (bool fire : {true, false}) {
            const autoplay::Move m{way, fire};
            if (m == plan || (fire && !SafeShot(body.row, body.column, way < 0 ? facing_ : way))) continue;
            const float c = cost(m) + (way != plan.way ? 0.02f : 0) + (fire ? 0 : 0.01f);
            if (c < best) {
                best = c;
                chosen = m;
            }
        }
    return chosen;
}

// The tank's cell and the way its gun points, or false while there is no tank to drive.
bool Autoplay::SenseTank() {
    const PlayerController* tank = FindObjectOfType<PlayerController>();
    if (!tank || GameLevelProgress::playerLifes < 0 || Map::map.rows() < kField || Map::map.columns() < kField ||
        !Inside(PlayerController::playerY, PlayerController::playerX))
        return false;
    const float facingDegrees = tank->playerSprite ? tank->playerSprite->rotation() : 0;
    for (size_t i = 0; i < kDirs.size(); ++i)
        if (std::abs(std::remainder(facingDegrees - kDirs[i].degrees, 360.0f)) < 1) facing_ = static_cast<int>(i);
    return true;
}

// What the tank goes for: the enemies near the base first, the others only while there are none
// of those.
std::vector<std::pair<int, int>> Autoplay::Targets(const Seen& s, bool all) {
    if (GameLevelProgress::aiCount != lastEnemiesLeft_) {
        lastEnemiesLeft_ = GameLevelProgress::aiCount;
        lastKillFrame_ = frame_;
    }
    bold_ = frame_ - lastKillFrame_ > kBoldAfterFrames;
    std::vector<std::pair<int, int>> threats, others;
    for (auto e : s.enemies)
        (DownTheLane(s, e) ||
                 std::max(std::abs(e.first - s.base.first), std::abs(e.second - s.base.second)) <= kGuardRadius
             ? threats
             : others)
            .push_back(e);
    if (all || threats.empty()) threats.insert(threats.end(), others.begin(), others.end());
    return threats;
}

// Whether the tank at (r, c) has the enemy at e in line along way i: within a shot's reach, or,
// from below, anywhere up the lane to the base.
bool Autoplay::Covers(const Seen& s, int r, int c, size_t i, std::pair<int, int> e, int aim) const {
    const int bricks = bold_ ? kBoldBricks : 0;
    if (InLine(s, r, c, kDirs[i], e, aim, bricks)) return true;
    return kDirs[i].dr > 0 && DownTheLane(s, e) && InLine(s, r, c, kDirs[i], e, aim, bricks, kField);
}

// An enemy in line now: turn to it and fire.
bool Autoplay::ShootInLine(const Seen& s, const std::vector<std::pair<int, int>>& targets) {
    const int r = PlayerController::playerY, c = PlayerController::playerX;
    const int aim = !bold_ && Danger(s, r, c) >= 10 ? 0 : kAim;
    for (size_t i = 0; i < kDirs.size(); ++i)
        for (auto e : targets)
            if (Covers(s, r, c, i, e, aim) && SafeShot(r, c, static_cast<int>(i))) {
                Drive(static_cast<int>(i) == facing_ ? nullptr : kDirs[i].key, true);
                return true;
            }
    return false;
}

// The first step of the cheapest way over the grid, at the tank's own resolution, bricks costing
// the shots: to a cell a target can be shot from, or to a bonus along the way; -1 for none.
int Autoplay::FindWay(const Seen& s, const std::vector<std::pair<int, int>>& targets) const {
    const int r = PlayerController::playerY, c = PlayerController::playerX;
    std::vector<int> cost(kField * kField, 1 << 30), first(kField * kField, -1);
    using Node = std::pair<int, int>;
    std::priority_queue<Node, std::vector<Node>, std::greater<>> open;
    cost[Index(r, c)] = 0;
    open.push({0, Index(r, c)});
    int goal = -1, bonusGoal = -1;
    const int aim = bold_ ? kAim : kGoalAim;
    while (!open.empty()) {
        auto [k, at] = open.top();
        open.pop();
        if (k != cost[at]) continue;
        const int ar = at / kField, ac = at % kField;
        bool hunted = false;
        for (size_t i = 0; i < kDirs.size(); ++i)
            for (auto e : targets)
                hunted = hunted || (Covers(s, ar, ac, i, e, aim) && SafeShot(ar, ac, static_cast<int>(i)));
        if (bonusGoal < 0 && k <= kBonusReach)
            for (auto b : s.bonuses)
                if ((b.first == ar || b.first == ar - 1) && (b.second == ac || b.second == ac + 1)) bonusGoal = at;
        if (hunted && goal < 0) goal = at;
        if (goal >= 0 && (bonusGoal >= 0 || k > kBonusReach)) break;
        for (int i = 0; i < 4; ++i) {
            const Dir& d = kDirs[static_cast<size_t>(i)];
            const int nr = ar + d.dr, nc = ac + d.dc;
            if (!Inside(nr, nc)) continue;
            const int step = StepCost(s, ar, ac, d);
            if (step < 0) continue;
            const int n = Index(nr, nc);
            if (k + step < cost[n]) {
                cost[n] = k + step;
                first[n] = at == Index(r, c) ? i : first[at];
                open.push({cost[n], n});
            }
        }
    }
    const int chosen = bonusGoal >= 0 ? bonusGoal : goal;
    return chosen < 0 ? -1 : first[chosen];
}

// What one step in direction d from (r, c) costs: -1 through a wall, more through bricks (the
// shots), over escalators (they carry the tank off) and into tanks, and in front of guns.
int Autoplay::StepCost(const Seen& s, int r, int c, const Dir& d) const {
    int step = 1;
    for (auto [er, ec] : Entering(r, c, d)) {
        const int32_t code = s.map.At(er, ec, block::kSteel);
        if (Wall(code)) return -1;
        if (code == block::kBrick) step = std::max(step, kBrickCost);
        if (code == block::kEscalator) step = std::max(step, kEscalatorCost);
        // Another tank is there now; it will move, so the way is only dearer.
        if (Enemy(code)) step = std::max(step, 8);
    }
    if (!bold_) step += Danger(s, r + d.dr, d.dc + c);
    return step;
}

// A step begun is finished: a turn squares the tank back onto the line it left, so a way that
// changes its mind mid-step every few frames never gets anywhere.
int Autoplay::KeepStep(const Seen& s, int way) const {
    if (lastStep_ < 0 || way < 0 || way == lastStep_) return way;
    const PlayerController* tank = FindObjectOfType<PlayerController>();
    if (!tank) return way;
    const Vec3 p = tank->transform().position();
    const Dir& d = kDirs[static_cast<size_t>(lastStep_)];
    const float off = d.dr != 0 ? p.y - kCellSize * static_cast<float>(PlayerController::playerY)
                                : p.x - kCellSize * static_cast<float>(PlayerController::playerX);
    const bool midStep = std::fabs(off) > 0.5f;
    return midStep && StepCost(s, PlayerController::playerY, PlayerController::playerX, d) >= 0 ? lastStep_ : way;
}

// Stuck where it should move: fire at whatever is in the way and try a side way for a while.
bool Autoplay::Unstick() {
    const int r = PlayerController::playerY, c = PlayerController::playerX;
    if (r == lastCellY_ && c == lastCellX_)
        ++stillFrames_;
    else
        stillFrames_ = 0;
    lastCellX_ = c;
    lastCellY_ = r;
    if (stillFrames_ > kStuckFrames) {
        stillFrames_ = 0;
        detour_ = kDetourFrames;
    }
    if (detour_ <= 0) return false;
    --detour_;
    const Dir& side =
        kDirs[static_cast<size_t>((frame_ / 97 + (kDirs[static_cast<size_t>(facing_)].dr != 0 ? 2 : 0)) % 4)];
    Drive(side.key, true);
    return true;
}

void Autoplay::Play() {
    if (!SenseTank()) {
        Press({});
        return;
    }
    const Seen s = Look();
    if (BulletController::BulletsFromPlayer > shotsCounted_) lastShotAt_ = gameTime_;
    shotsCounted_ = BulletController::BulletsFromPlayer;
    Decide(s);
    Press(Choose(s, plan_));
}

// The stages in order; each that acts says so and ends the frame's choice.
void Autoplay::Decide(const Seen& s) {
    const std::vector<std::pair<int, int>> targets = Targets(s, false);
    if (ShootInLine(s, Targets(s, true))) return;
    const int way = KeepStep(s, FindWay(s, targets));
    if (Unstick()) return;
    if (way < 0) {
        // Nothing to go for: it waits, shooting what comes.
        Drive(nullptr, (frame_ & 15) == 0);
        return;
    }
    const Dir& d = kDirs[static_cast<size_t>(way)];
    bool brick = false, enemy = false;
    for (auto [er, ec] : Entering(PlayerController::playerY, PlayerController::playerX, d)) {
        brick = brick || s.map.At(er, ec) == block::kBrick;
        enemy = enemy || Enemy(s.map.At(er, ec));
    }
    Drive(d.key, brick || enemy);
}

bool Autoplay::settled() const {
    return screen_ == "loading" || screen_ == "levelStart" || screen_ == "levelChoice" || screen_ == "worldChoice";
}

}  // namespace mirello
