#include "levels/PlatformSpawner.h"

#include <cstddef>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "levels/GameMapSetting.h"
#include "levels/LevelNumber.h"
#include "levels/MapCell.h"
#include "services/SavedKeys.h"
#include "services/SavedValues.h"

namespace vozi {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

engine::Ref<PlatformSpawner> PlatformSpawner::instance;

namespace {

// A jump or stop platform pointing along x is turned a quarter about the vertical axis.
Quaternion Turned(bool turned) { return turned ? Quaternion::Euler(0, 90, 0) : Quaternion::Identity(); }

// The false platform's place across the exit direction: "(" beside (+2), "<" behind (-2), "[" beyond (+4).
float FalsePlaceDistance(FalsePlace place) {
    // The distance is signed and is measured across the axis on which the cell is left, so a
    // negative value lies on the side of the smaller coordinate.
    switch (place) {
        case FalsePlace::Beside:
            return 2.f;
        case FalsePlace::Behind:
            return -2.f;
        case FalsePlace::Beyond:
            return 4.f;
    }
    return 0.f;
}

// Poses 0..3 stand, 4 kneels, 5 lies on the floor; the standing ones dance, punch, shoot or look round.
constexpr const char* kStandingStates[] = {"Hip Hop Dancing", "Combo Punch", "Pistol", "Looking Around"};

}  // namespace

// PlatRandomArray has 24 entries, the same number that Start uses to draw RandSeed; change one and
// the other must follow. Half the entries are 0 and half are 1, so drawn exits divide evenly
// between x and z over a full pass.
PlatformSpawner::PlatformSpawner()
    : ChangeSpeedDistance(GameMapSetting::ChangeSpeedDistanceTable()), PlatRandomArray{0, 1, 1, 0, 1, 0,
                                                                                       1, 0, 0, 1, 1, 0,
                                                                                       0, 0, 1, 1, 0, 1,
                                                                                       1, 0, 1, 0, 1, 0} {}

// One track step is 2 units. A string other than "x" or "z" gives no movement at all, so an empty
// direction would lay the next cell on top of the last one.
Vector3 PlatformSpawner::dirToVec(const std::string& dir) {
    if (dir == "x") return {2, 0, 0};
    if (dir == "z") return {0, 0, 2};
    return Vector3::Zero();
}

std::string PlatformSpawner::op(const std::string& dir) { return OtherAxis(dir); }

void PlatformSpawner::Awake() {
    // The first spawner to wake keeps the place; a later one does not replace it while the
    // reference is set.
    if (!instance) instance = this;
}

void PlatformSpawner::Start() {
    RandSeed = engine::Random::Range(0, 24);
    hasPassedPlatsNum = 0;
    lastPos = {0, 0, 2};
    // A level number with no map (a damaged store, a newer build) plays level 1, with one log line.
    levelNum = SavedLevelNum(1);

    const GameMapSetting& setting = GameMapSetting::Get();
    const GameMap* map = nullptr;
    if (levelNum == 1) {
        firstNextDirection = "z";
        isEndless = false;
        map = setting.Level[1];
    } else {
        firstNextDirection = engine::Random::Range(0, 2) == 0 ? "x" : "z";
        if (LevelNumber::HasEndlessMaps(levelNum)) {
            isEndless = true;
            map = GameMapSetting::EndlessMapsForLevel(levelNum).front();
        } else {
            isEndless = false;
            map = setting.Level[static_cast<std::size_t>(levelNum)];
        }
    }
    if (mapOverride) map = mapOverride;
    gameMap = map;
    ruzivoProb = map->ruzivoProb;
    preSpawnLength = map->preSpawnLength;
    platMap = map->platforms;
    objectMap = map->objects;

    flyCenterState = engine::Random::Range(0, 8);
    mapIndex = 0;
    forceNextDirection = firstNextDirection;
    for (int i = 0; i < preSpawnLength; ++i) SpawnPlatforms(0);
}

int PlatformSpawner::platRand(int n) {
    // Endless runs draw afresh. A normal level looks the answer up by cell index, so a rebuild
    // after a fall turns the same way as before. With n = 30 and RandSeed = 5 the index is 35,
    // which wraps to 11, and entry 11 is 0, meaning an exit along x.
    if (isEndless) return engine::Random::Range(0, 2);
    int index = n + RandSeed;
    while (index >= static_cast<int>(PlatRandomArray.size()))
        index -= static_cast<int>(PlatRandomArray.size());
    const int value = PlatRandomArray[static_cast<std::size_t>(index)];
    engine::Debug::Log("Random " + std::to_string(value));
    return value;
}

void PlatformSpawner::SpawnPlatforms(int withDelay) {
    const int length = static_cast<int>(platMap.size());
    // Past the last cell of a normal level this test fails and the call lays nothing, so extra
    // requests near the finish do no harm.
    if (mapIndex >= 0 && mapIndex < length && mapIndex < static_cast<int>(objectMap.size())) {
        // The entries are copied: an endless run may swap the lanes before this cell is done with.
        const std::string platformEntry = platMap[static_cast<std::size_t>(mapIndex)];
        const std::string objectEntry = objectMap[static_cast<std::size_t>(mapIndex)];
        SpawnNormalPlatform(platformEntry, objectEntry, withDelay);
        ++mapIndex;
    }
    // The next map is loaded as soon as the last cell is done, so the following request finds
    // mapIndex at 0. The size test also holds back the swap when a skipped cell has just put
    // mapIndex back by one.
    if (isEndless && mapIndex == static_cast<int>(platMap.size())) {
        const std::vector<const GameMap*>& list = GameMapSetting::EndlessMapsForLevel(levelNum);
        gameMap = list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
        platMap = gameMap->platforms;
        objectMap = gameMap->objects;
        mapIndex = 0;
    }
}

void PlatformSpawner::SpawnNormalPlatform(const std::string& mapString, const std::string& mapObjectString,
                                          int withDelay) {
    const PlatformCell cell = ReadPlatformCell(mapString);

    // "JJ": the first request that reaches this cell lays nothing and leaves it for the next one.
    if (skipBool && cell.skip) {
        skipBool = false;
        --mapIndex;
        return;
    }
    ++platNum;
    skipBool = true;

    const char objectKind = mapObjectString.empty() ? 'X' : mapObjectString.front();
    if (objectKind == 'R' || objectKind == 'P') respawnDirDic[mapIndex] = forceNextDirection;

    placeDirection = forceNextDirection;
    forceNextDirection.clear();
    const std::string& P = placeDirection;

    Vector3 p = lastPos + dirToVec(P);
    switch (cell.position) {
        case PositionToken::Diagonal:
            p += dirToVec(op(P));
            break;
        case PositionToken::BackDiagonal:
            p -= dirToVec(op(P));
            break;
        case PositionToken::Gap:
            p += dirToVec(P);
            break;
        case PositionToken::None:
            break;
    }
    lastPos = p;

    const std::string E =
        cell.exit == ExitToken::Drawn ? (platRand(mapIndex) == 0 ? "x" : "z") : ExitDirection(cell, P, "");
    forceNextDirection = E;
    const Quaternion rotation = Turned(IsTurned(cell, E));

    GameObject* laid = nullptr;
    switch (cell.kind) {
        case PlatformKind::Blank:
            laid = engine::Instantiate(blankPlatform, p);
            break;
        case PlatformKind::Flying:
        case PlatformKind::MovingJump: {
            // The side offset moves only the platform; the cell keeps its place for what follows.
            const Vector3 offset = dirToVec(op(P)) * static_cast<float>(cell.sideOffset);
            laid = cell.kind == PlatformKind::MovingJump
                       ? engine::Instantiate(jumpPlatform, p + offset, rotation)
                       : engine::Instantiate(flyPlatform, p + offset);
            if (laid && onFlightLaid)
                onFlightLaid(laid, FlightOrder{withDelay, cell.fliesAlongTrack ? P : op(P),
                                               FlightPhase(cell, flyCenterState)});
            break;
        }
        case PlatformKind::Jump:
            laid = engine::Instantiate(jumpPlatform, p, rotation);
            break;
        case PlatformKind::Finish:
            laid = engine::Instantiate(platformFinish, p + Vector3{4, 0, 4});
            break;
        case PlatformKind::Stop:
            laid = engine::Instantiate(stopPlatform, p, rotation);
            if (isFirstRespawn && laid && onRestingStopLaid) onRestingStopLaid(laid);
            if (cell.DrawsFlightPhase()) flyCenterState = engine::Random::Range(0, 8);
            break;
        case PlatformKind::Normal:
            laid = engine::Instantiate(normalPlatform, p);
            // Level 1 shows its tap hints on the two cells where the track turns.
            if (levelNum == 1 && (mapIndex == 0 || mapIndex == 6))
                if (GameObject* hint = engine::Instantiate(tapTrigger, p)) Keep(objects, hint);
            break;
    }
    if (laid) {
        if (auto* rb = laid->GetComponent<engine::Rigidbody>()) rb->isKinematic = true;
        Keep(platforms, laid);
    }

    // False platforms: lay those the track front has reached, then queue this cell's own. A group
    // always queues one entry in all three lists, so they stay aligned: a group that names no kind
    // is queued with an empty kind (and laid as nothing), one without a facing is left unturned.
    SpawnFalsePlatform(p.x + p.z);
    for (FalsePlace place : kFalsePlaces) {
        const FalsePlatformGroup group = cell.FalsePlatform(place);
        if (!group.Present()) continue;
        falsePlatType.push_back(group.kind ? std::string(1, group.kind) : std::string());
        falsePlatFace.push_back(group.facing == 'C' ? E : group.facing == 'S' ? op(E) : std::string());
        const float d = FalsePlaceDistance(place);
        falsePlatPos.push_back(p + (E == "x" ? Vector3{0, 0, d} : Vector3{d, 0, 0}));
    }

    SpawnMapObject(mapObjectString, p);
    if (onCellLaid) onCellLaid(LaidCell{mapIndex, mapString, mapObjectString, p, laid});
}

void PlatformSpawner::SpawnFalsePlatform(float XZSum) {
    std::size_t i = 0;
    while (i < falsePlatType.size()) {
        const Vector3 at = falsePlatPos[i];
        if (at.x + at.z - XZSum >= 0.01f) {
            ++i;
            continue;
        }
        const std::string& kind = falsePlatType[i];
        const Quaternion rotation = Turned(falsePlatFace[i] == "x");
        GameObject* laid = nullptr;
        if (kind == "J") {
            laid = engine::Instantiate(jumpPlatform, at, rotation);
        } else if (kind == "S") {
            laid = engine::Instantiate(stopPlatform, at, rotation);
        } else if (kind == "N") {
            laid = engine::Instantiate(normalPlatform, at);
        } else if (kind == "B") {
            laid = engine::Instantiate(blankPlatform, at);
        }
        if (laid) Keep(platforms, laid);
        const auto offset = static_cast<std::ptrdiff_t>(i);
        falsePlatType.erase(falsePlatType.begin() + offset);
        falsePlatFace.erase(falsePlatFace.begin() + offset);
        falsePlatPos.erase(falsePlatPos.begin() + offset);
    }
}

void PlatformSpawner::SpawnMapObject(const std::string& mapObjectString, Vector3 pos) {
    const char kind = mapObjectString.empty() ? 'X' : mapObjectString.front();
    switch (kind) {
        case 'D':
            if (GameObject* d = engine::Instantiate(diamond, {pos.x, pos.y + 1.3f, pos.z})) Keep(objects, d);
            break;
        case 'R':
        case 'P': {
            if (GameObject* cp = engine::Instantiate(checkPoint, {pos.x - 0.7f, 0.53f, pos.z - 0.73f})) {
                // The share of the level's cells up to and including this one.
                if (onCheckPointLaid && !platMap.empty())
                    onCheckPointLaid(cp, (mapIndex * 100 + 100) / static_cast<int>(platMap.size()));
                Keep(objects, cp);
            }
            if (respawnIndexList.empty() || respawnIndexList.back() < mapIndex)
                respawnIndexList.push_back(mapIndex);
            respawnPosDic[mapIndex] = lastPos;
            respawnDelayDic[mapIndex] = kind == 'P' ? ReadObjectCell(mapObjectString).respawnDelay : 0;
            if (!isFirstRespawn) SpawnRuzivo(pos);
            break;
        }
        case 'Z':
            if (!isFirstRespawn) SpawnRuzivo(pos);
            break;
        case 'S': {
            const int sl =
                SavedSpeedLevel(SavedKeys::voziSpeedLevel, 1, LevelNumber::HasEndlessMaps(levelNum));
            engine::Debug::Log("voziSpeedLevel " + std::to_string(sl));
            engine::Debug::Log("platNum " + std::to_string(platNum));
            // The spacing table has no row for normal levels and no column above speed level 7:
            // there a speed-up point stays a zombie chance.
            const int row = levelNum / LevelNumber::kEndlessStep;  // 0 for normal levels
            int* entry = nullptr;
            if (row >= 0 && row < static_cast<int>(ChangeSpeedDistance.size()) && sl >= 0 &&
                sl < static_cast<int>(ChangeSpeedDistance[static_cast<std::size_t>(row)].size()))
                entry = &ChangeSpeedDistance[static_cast<std::size_t>(row)][static_cast<std::size_t>(sl)];
            engine::Debug::Log("ChangeSpeedDistance " +
                               (entry ? std::to_string(*entry) : std::string("none")));
            if (entry && platNum >= *entry) {
                *entry = 99999;  // this speed level gets no further trigger in this scene
                engine::Instantiate(changeSpeedTrigger, {pos.x, pos.y + 1.05f, pos.z});
            } else {
                SpawnRuzivo(pos);
            }
            break;
        }
        default:
            break;
    }
    // Only the first cell of a rebuild is spared its zombie.
    isFirstRespawn = false;
}

void PlatformSpawner::SpawnRuzivo(Vector3 pos) {
    const int a = engine::Random::Range(0, 10);
    const int faceRand = engine::Random::Range(0, 4);
    if (a >= ruzivoProb) return;
    const int ruzivoTypeRand = engine::Random::Range(0, 6);
    const Vector3 at = Vector3{pos.x, pos.y + 0.6f, pos.z} + RuzivoPosShift(faceRand, ruzivoTypeRand);
    const engine::Template& pose = ruzivoTypeRand <= 3   ? ruzivoStand
                                   : ruzivoTypeRand == 4 ? ruzivoKneel
                                                         : ruzivoFloor;
    GameObject* zombie = engine::Instantiate(pose, at);
    if (!zombie) return;
    zombie->transform()->Rotate({0, 90.f * static_cast<float>(faceRand), 0});
    Keep(objects, zombie);
    if (ruzivoTypeRand <= 3)
        if (auto* animator = zombie->GetComponentInChildren<engine::Animator>())
            animator->Play(kStandingStates[ruzivoTypeRand]);
}

Vector3 PlatformSpawner::RuzivoPosShift(int faceRand, int ruzivoTypeRand) {
    static constexpr Vector3 kStanding[] = {
        {-0.32f, 0, 0.32f}, {-0.32f, 0, -0.32f}, {0.32f, 0, -0.32f}, {0.32f, 0, 0.32f}};
    static constexpr Vector3 kKneeling[] = {{0, 0, -0.2f}, {-0.2f, 0, -0.3f}, {0, 0, 0.2f}, {0, 0, 0.2f}};
    static constexpr Vector3 kOnTheFloor[] = {
        {0.3f, 0, -0.5f}, {-0.5f, 0, -0.3f}, {-0.3f, 0, 0.5f}, {0.5f, 0, 0.3f}};
    // A standing zombie takes a corner of its own, not its facing.
    if (ruzivoTypeRand >= 0 && ruzivoTypeRand <= 3) return kStanding[engine::Random::Range(0, 4)];
    // Guards the two table lookups below, which are indexed by facing.
    if (faceRand < 0 || faceRand > 3) return Vector3::Zero();
    if (ruzivoTypeRand == 4) return kKneeling[faceRand];
    if (ruzivoTypeRand == 5) return kOnTheFloor[faceRand];
    return Vector3::Zero();
}

void PlatformSpawner::Keep(std::vector<engine::Ref<GameObject>>& list, GameObject* laid) {
    // Before the list would grow, the handles of what is gone are dropped (in order), so an endless
    // run keeps only what is still on the track.
    if (list.size() == list.capacity())
        std::erase_if(list, [](const engine::Ref<GameObject>& r) { return !r; });
    list.emplace_back(laid);
}

Vector3 PlatformSpawner::GameReset() {
    for (const auto& platform : platforms)
        if (platform) engine::Object::Destroy(platform.get());
    for (const auto& object : objects)
        if (object) engine::Object::Destroy(object.get());
    if (mPlatformStart) engine::Object::Destroy(mPlatformStart.get());
    if (mNormalPlat) engine::Object::Destroy(mNormalPlat.get());
    platforms.clear();
    objects.clear();

    // The ball counts every checkpoint it touches; one touched twice must not send the rebuild past
    // the checkpoints laid, so it starts from the last one recorded.
    const int recorded = static_cast<int>(respawnIndexList.size());
    if (indexOfRespawnIndex >= recorded) indexOfRespawnIndex = recorded - 1;

    if (indexOfRespawnIndex < 0) {
        lastPos = {0, 0, 2};
        if (GameObject* start = engine::Instantiate(platformStart, Vector3::Zero())) Keep(platforms, start);
        if (GameObject* first = engine::Instantiate(normalPlatform, {0, 0, 2})) Keep(platforms, first);
        hasPassedPlatsNum = 0;
        Progress(0.f);
        indexOfRespawnIndex = -1;
        forceNextDirection = firstNextDirection;
        VoziContinueDir = "z";
        mapIndex = 0;
        for (int i = 0; i < preSpawnLength; ++i) SpawnPlatforms(0);
        return Vector3::Zero();
    }

    const int k = respawnIndexList[static_cast<std::size_t>(indexOfRespawnIndex)];
    mapIndex = k;
    --indexOfRespawnIndex;  // the ball counts the rebuilt checkpoint again when it touches it
    forceNextDirection = respawnDirDic[k];
    lastPos = respawnPosDic[k] - dirToVec(forceNextDirection);
    const int d = respawnDelayDic[k];
    hasPassedPlatsNum = k + 2;  // the start platform and the first platform come before cell 0
    if (gameMap && !gameMap->platforms.empty())
        Progress(static_cast<float>(k + 2) / static_cast<float>(gameMap->platforms.size()));
    isFirstRespawn = true;

    Vector3 respawnAt;
    for (int i = 0; i <= preSpawnLength + 1; ++i) {
        SpawnPlatforms(d != 0 && i > d ? spawnDelay * (i - d) : 0);
        if (i == 0) {
            respawnAt = lastPos;
            VoziContinueDir = forceNextDirection;
        }
    }
    return respawnAt;
}

void PlatformSpawner::Progress(float fraction) {
    if (onProgressShown) onProgressShown(fraction);
    if (onProgressReset) onProgressReset(fraction);
}

PlatformSpawner::State PlatformSpawner::CurrentState() const {
    // The values are matched to State by position, and neighbours often share a type, so a swapped
    // pair would still compile.
    return State{mapIndex,       platNum,        levelNum,           preSpawnLength,    ruzivoProb,
                 flyCenterState, RandSeed,       isEndless,          isFirstRespawn,    skipBool,
                 lastPos,        placeDirection, firstNextDirection, forceNextDirection};
}

}  // namespace vozi
