// The track builder: the walk over a map, the laying of each kind of cell, false platforms, objects,
// the checkpoint tables and the rebuild after a fall, on the real catalogue and track templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/TrackTemplates.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "levels/GameMapSetting.h"
#include "levels/PlatformSpawner.h"
#include "play/CheckPointController.h"
#include "play/FlyPlatform.h"

namespace vozi {
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kFrame = 1.f / 60.f;

// The other config fields stay at their defaults, so two scenes of one level differ only in the
// seed.
engine::EngineConfig Seeded(uint64_t seed) {
    engine::EngineConfig config;
    config.seed = seed;
    return config;
}

// What a laid platform looks like from outside.
struct Laid {
    std::string name;
    Vector3 position;
    bool turned = false;
    // Being defaulted, this compares every member, so a member added to Laid takes part in all the
    // track comparisons below without further work.
    bool operator==(const Laid&) const = default;
};

// Tells a quarter turn from none by the y component of the rotation, not by an angle: for a unit
// quaternion a turn of 90 degrees about the vertical axis gives about 0.707 with either sign and
// no turn gives 0, so 0.5 parts the two.
bool IsTurned(const GameObject* g) { return std::fabs(g->transform()->rotation().y) > 0.5f; }

Laid Describe(const GameObject* g) { return {g->name, g->transform()->position(), IsTurned(g)}; }

// Lets googletest print a Laid in a failed comparison. It has to stay in the namespace of Laid,
// where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const Laid& l) {
    return os << l.name << " (" << l.position.x << ", " << l.position.y << ", " << l.position.z << ")"
              << (l.turned ? " turned" : "");
}

// One play scene: the saved level number, the track pieces and the spawner, started by one frame.
// Every cell laid is noted by index, in the order it was laid.
class PlayScene {
public:
    // The order matters. The level number is stored before the track is built, and the recorder is
    // hooked in before the first frame, because that frame already lays the opening cells and they
    // would otherwise be missing from `cells`. The recorder captures `this`, so a scene must stay
    // at the address where it was made.
    explicit PlayScene(int levelNum, uint64_t seed = 1) : eng(Seeded(seed)) {
        eng.store().SetInt("levelNum", levelNum);
        spawner = content::BuildTrack();
        spawner->onCellLaid = [this](const PlatformSpawner::LaidCell& cell) {
            // The platform is described at the moment it is laid, so the record outlives it and
            // can still be compared after a rebuild has destroyed it. A cell without a platform is
            // noted with an empty name.
            cells.push_back({cell.index, cell.position, cell.platform ? Describe(cell.platform) : Laid{}});
        };
        eng.Frame(kFrame);
    }

    struct Cell {
        int index;
        Vector3 position;
        Laid platform;
    };

    // Follows the spawner's current map. In an endless run that map changes as the track grows, so
    // neither this reference nor the cell count is fixed there.
    const GameMap& map() const { return *spawner->gameMap; }
    int CellCount() const { return static_cast<int>(map().CellCount()); }

    // Requests cells until the level is used up; returns how many requests it took.
    int LayToTheEnd() {
        int requests = 0;
        // The cap of 1000 ends the loop if the map index never reaches the end, and the callers'
        // exact counts then fail instead of the test hanging. A request that meets a skip marker
        // lays nothing but is counted, so the result can exceed the number of cells laid.
        while (spawner->CurrentState().mapIndex < CellCount() && requests < 1000) {
            spawner->SpawnPlatforms();
            ++requests;
        }
        return requests;
    }

    // The platforms laid from entry `from` of the spawner's list on.
    std::vector<Laid> PlatformsFrom(std::size_t from) const {
        // `from` counts list entries, including handles whose platform is gone. Those are left
        // out, so the result may be shorter than the list size minus `from`.
        std::vector<Laid> out;
        for (std::size_t i = from; i < spawner->Platforms().size(); ++i)
            if (const auto& p = spawner->Platforms()[i]) out.push_back(Describe(p.get()));
        return out;
    }

    // Keeps the order of the spawner's list, which the checkpoint checks rely on. The pointers are
    // plain ones and hold only until the objects are destroyed.
    std::vector<GameObject*> ObjectsNamed(const std::string& name) const {
        std::vector<GameObject*> out;
        for (const auto& o : spawner->Objects())
            if (o && o->name == name) out.push_back(o.get());
        return out;
    }

    // Declared first, so the engine exists before the constructor body uses it and is destroyed
    // after the other members.
    engine::Engine eng;
    PlatformSpawner* spawner = nullptr;
    std::vector<Cell> cells;
};

// The tolerance takes up float rounding in sums such as 2 - 0.7f. The checks are not fatal, so a
// test goes on and reports all the axes that are off.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Lays a plain cell that leaves the track going along `dir`.
void TurnTo(PlatformSpawner& s, const std::string& dir) {
    // One plain cell with a C exit is enough, because there are only two directions and C switches
    // to the other one. Nothing is laid when the track already goes along `dir`, so callers must
    // read positions and counts after this call. The ASSERT leaves only this helper: the calling
    // test carries on after a failure.
    if (s.CurrentState().forceNextDirection != dir) s.SpawnNormalPlatform("N_CXXXXXXXXX", "XX", 0);
    ASSERT_EQ(s.CurrentState().forceNextDirection, dir);
}

class PlatformSpawnerTest : public ::testing::Test {
protected:
    void SetUp() override { content::RegisterTrackTemplates(); }
};

TEST_F(PlatformSpawnerTest, LevelOneLaysTheSameTrackEveryTime) {
    // The expectations are the same for all four seeds, so a level 1 entry that left its exit to a
    // draw would show up here as a difference between seeds.
    for (uint64_t seed : {1u, 2u, 3u, 977u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        PlayScene scene(1, seed);
        EXPECT_EQ(scene.spawner->gameMap, &GameMapSetting::Get().gameMap011);
        EXPECT_EQ(scene.spawner->CurrentState().firstNextDirection, "z");
        EXPECT_EQ(scene.cells.size(), 3u) << "preSpawnLength 3 cells lie ahead at the start";
        EXPECT_EQ(scene.LayToTheEnd(), 7);

        // Cells are 2 apart, along x up to (12, 0, 4) and then along z. The finish platform stands
        // off its own cell by (4, 0, 4): the cell is at (12, 0, 10), the platform at (16, 0, 14).
        const std::vector<Laid> expected = {
            {"normalPlatform", {0, 0, 4}},   {"normalPlatform", {2, 0, 4}},  {"normalPlatform", {4, 0, 4}},
            {"normalPlatform", {6, 0, 4}},   {"normalPlatform", {8, 0, 4}},  {"normalPlatform", {10, 0, 4}},
            {"normalPlatform", {12, 0, 4}},  {"normalPlatform", {12, 0, 6}}, {"normalPlatform", {12, 0, 8}},
            {"platformFinish", {16, 0, 14}},
        };
        EXPECT_EQ(scene.PlatformsFrom(0), expected);
        ASSERT_EQ(scene.cells.size(), 10u);
        ExpectNear(scene.cells[9].position, {12, 0, 10}, "the finish cell");

        // The hints stand on the two corners: (0, 0, 4), where the track turns from z to x, and
        // (12, 0, 4), where it turns back to z.
        std::vector<Vector3> hints;
        for (GameObject* t : scene.ObjectsNamed("tapTrigger")) hints.push_back(t->transform()->position());
        EXPECT_EQ(hints, (std::vector<Vector3>{{0, 0, 4}, {12, 0, 4}}));

        std::vector<std::pair<Vector3, int>> checkpoints;
        for (GameObject* c : scene.ObjectsNamed("checkPoint"))
            checkpoints.emplace_back(c->transform()->position(),
                                     c->GetComponent<CheckPointController>()->percent);
        ASSERT_EQ(checkpoints.size(), 2u);
        ExpectNear(checkpoints[0].first, {2 - 0.7f, 0.53f, 4 - 0.73f}, "checkpoint of cell 1");
        ExpectNear(checkpoints[1].first, {10 - 0.7f, 0.53f, 4 - 0.73f}, "checkpoint of cell 5");
        // The percentages fit the cell's place among the 10 cells of the level: cell 1 is the
        // second, giving 20, and cell 5 is the sixth, giving 60.
        EXPECT_EQ(checkpoints[0].second, 20);
        EXPECT_EQ(checkpoints[1].second, 60);

        // The list holds cell indexes in the order of laying, and the three tables are keyed by
        // those indexes, so a rebuild can go from a list entry to the place, direction and delay
        // of its checkpoint.
        EXPECT_EQ(scene.spawner->RespawnIndexList(), (std::vector<int>{1, 5}));
        EXPECT_EQ(scene.spawner->RespawnDirDic(), (std::map<int, std::string>{{1, "x"}, {5, "x"}}));
        EXPECT_EQ(scene.spawner->RespawnPosDic(), (std::map<int, Vector3>{{1, {2, 0, 4}}, {5, {10, 0, 4}}}));
        EXPECT_EQ(scene.spawner->RespawnDelayDic(), (std::map<int, int>{{1, 0}, {5, 0}}));

        // The level is used up: a further request lays nothing.
        const std::size_t laid = scene.spawner->Platforms().size();
        scene.spawner->SpawnPlatforms();
        EXPECT_EQ(scene.spawner->Platforms().size(), laid);
        EXPECT_EQ(scene.spawner->CurrentState().platNum, 10);
    }
}

// One cell laid from a given entry, entered along a given direction.
struct CellCase {
    const char* entry;
    const char* along;       // placement direction P
    const char* platform;    // template of the platform laid
    // Normally one step of 2 along `along`; the entry's ~ marks can add to it. This moves the
    // reference position, so it carries over to the cells that follow.
    Vector3 cellStep;        // cell position minus the previous reference position
    // Shifts only the platform. The reference position stays on the cell, so the track goes on as
    // if the platform had not been moved.
    Vector3 platformOffset;  // platform position minus the cell position
    bool turned;
    const char* exit;                                      // nullptr: drawn from the direction source
    std::optional<std::string> flightAxis = std::nullopt;  // set for flying and moving jump platforms
    // Counted from the flight phase the spawner holds before the cell is laid, because that base
    // is itself drawn and differs from scene to scene.
    int phaseFromBase = -1;  // forced flight phase minus the base (mod 8); -1 none
};

TEST_F(PlatformSpawnerTest, LaysEachKindOfCellWithItsPlaceTurnAndFlight) {
    // How the ~ marks show in the rows: W moves the cell 2 sideways, X moves it 2 to the other
    // side, Q adds 2 along the track, and in "~W~Q" only W takes effect. U, A, V and D force
    // phases 0, 2, 4 and 6 from the base, and A and D also shift the platform 2 sideways, one to
    // each side. Flight goes across the track unless ~S sets it along.
    const CellCase cases[] = {
        {"N_CXXXXXXXXX", "z", "normalPlatform", {0, 0, 2}, {}, false, "x"},
        {"Y_SXXXXXXXXX", "z", "normalPlatform", {0, 0, 2}, {}, false, "z"},  // any other letter
        {"B_SXXXXXXXXX", "x", "blankPlatform", {2, 0, 0}, {}, false, "x"},
        {"J_CXXXXXXXXX", "z", "jumpPlatform", {0, 0, 2}, {}, true, "x"},
        {"J_SXXXXXXXXX", "z", "jumpPlatform", {0, 0, 2}, {}, false, "z"},
        {"J_SXXXXXXXXX", "x", "jumpPlatform", {2, 0, 0}, {}, true, "x"},
        {"S_TXXXXXXXXX", "z", "stopPlatform", {0, 0, 2}, {}, true, "z"},
        {"S_TXXXXXXXXX", "x", "stopPlatform", {2, 0, 0}, {}, false, "x"},
        {"S_CXXXXXXXXX", "z", "stopPlatform", {0, 0, 2}, {}, true, "x"},
        {"Q", "z", "platformFinish", {0, 0, 2}, {4, 0, 4}, false, nullptr},
        {"N_X~WXXXXXX", "z", "normalPlatform", {2, 0, 2}, {}, false, nullptr},
        {"N_S~XXXXXXXX", "z", "normalPlatform", {-2, 0, 2}, {}, false, "z"},
        {"N_S~QXXXXXXX", "x", "normalPlatform", {4, 0, 0}, {}, false, "x"},
        {"N_S~W~QXXXXX", "x", "normalPlatform", {2, 0, 2}, {}, false, "x"},
        {"F_SXXXXXXXXX", "z", "flyPlatform", {0, 0, 2}, {}, false, "z", "x"},
        {"F_S~U~WXXXXX", "z", "flyPlatform", {2, 0, 2}, {}, false, "z", "x", 0},
        {"F_S~VXXXXXXX", "x", "flyPlatform", {2, 0, 0}, {}, false, "x", "z", 4},
        {"F_~DXXXXXXXX", "z", "flyPlatform", {0, 0, 2}, {-2, 0, 0}, false, nullptr, "x", 6},
        {"F_S~S~AXXXXX", "z", "flyPlatform", {0, 0, 2}, {2, 0, 0}, false, "z", "z", 2},
        {"I_C~DXXXXXXX", "x", "jumpPlatform", {2, 0, 0}, {0, 0, -2}, false, "z", "z", 6},
        {"I_SXXXXXXXXX", "x", "jumpPlatform", {2, 0, 0}, {}, true, "x", "z"},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " along " + c.along);
        // A new scene for each row, so that no queued platform, direction or reference position of
        // one row reaches the next.
        PlayScene scene(1);
        PlatformSpawner& s = *scene.spawner;
        // Has to come before the three values below are read, since it may lay a cell and so
        // change all of them.
        TurnTo(s, c.along);
        const Vector3 from = s.CurrentState().lastPos;
        const int base = s.CurrentState().flyCenterState;
        const std::size_t before = s.Platforms().size();

        // The delay of 250 is not zero on purpose: the checks below can then tell a platform that
        // took it over from a plain jump platform, whose delay stays 0.
        s.SpawnNormalPlatform(c.entry, "XX", 250);

        ASSERT_EQ(s.Platforms().size(), before + 1);
        GameObject* laid = s.Platforms().back().get();
        const Vector3 cell = from + c.cellStep;
        EXPECT_EQ(laid->name, c.platform);
        ExpectNear(laid->transform()->position(), cell + c.platformOffset, "platform");
        ExpectNear(s.CurrentState().lastPos, cell, "reference position");
        EXPECT_EQ(IsTurned(laid), c.turned);
        EXPECT_EQ(s.CurrentState().placeDirection, c.along);
        // A null exit is drawn from the direction source, so either direction would be right and
        // nothing is compared.
        if (c.exit) {
            EXPECT_EQ(s.CurrentState().forceNextDirection, c.exit);
        }
        EXPECT_TRUE(laid->GetComponent<engine::Rigidbody>()->isKinematic);

        // Having the component does not mean that the platform flies: plain jump platforms carry
        // it too, with movement switched off. A platform without it needs no check.
        auto* flight = laid->GetComponent<FlyPlatform>();
        if (c.flightAxis) {
            ASSERT_NE(flight, nullptr);
            EXPECT_FALSE(flight->disableMove);
            EXPECT_EQ(flight->moveDirection, *c.flightAxis);
            EXPECT_EQ(flight->blockTime, 250);
            // Phases run from 0 to 7 and wrap round: with a base of 5 and an offset of 6 the
            // forced phase is 11 % 8 = 3. An entry that forces no phase leaves -1.
            EXPECT_EQ(flight->forceState, c.phaseFromBase < 0 ? -1 : (base + c.phaseFromBase) % 8);
        } else if (flight) {
            EXPECT_TRUE(flight->disableMove) << "a plain jump platform stays put";
            EXPECT_EQ(flight->blockTime, 0);
        }
    }
}

TEST_F(PlatformSpawnerTest, StopPlatformsDrawANewFlightPhaseUnlessCrosswiseOrMarkedJZ) {
    PlayScene scene(1);
    PlatformSpawner& s = *scene.spawner;
    const int kept = s.CurrentState().flyCenterState;
    for (const char* entry : {"S_CXXXXXXXJZ", "S_TXXXXXXXXX", "S_CXXXXXXXJZ", "S_TXXXXXXXXX"}) {
        s.SpawnNormalPlatform(entry, "XX", 0);
        EXPECT_EQ(s.CurrentState().flyCenterState, kept) << entry;
    }
    std::set<int> drawn;
    // Repeated draws are needed, because one new draw may by chance equal the old phase. The test
    // asks for more than one value in the whole run, not for a change each time.
    for (int i = 0; i < 24; ++i) {
        s.SpawnNormalPlatform("S_CXXXXXXXXX", "XX", 0);
        drawn.insert(s.CurrentState().flyCenterState);
        // Flying platforms after it use the new base.
        s.SpawnNormalPlatform("F_S~UXXXXXXX", "XX", 0);
        EXPECT_EQ(s.Platforms().back()->GetComponent<FlyPlatform>()->forceState,
                  s.CurrentState().flyCenterState);
    }
    EXPECT_GT(drawn.size(), 1u);
    for (int phase : drawn) EXPECT_TRUE(phase >= 0 && phase <= 7) << phase;
}

TEST_F(PlatformSpawnerTest, ASkipMarkerCostsOneRequest) {
    {
        PlayScene scene(1);
        PlatformSpawner& s = *scene.spawner;
        const auto before = s.CurrentState();
        const std::size_t laid = s.Platforms().size();
        // Called directly, without the step of the map index that the usual caller makes
        // afterwards. The spawner therefore leaves the index one lower, say 2 instead of 3, and
        // the caller's step would bring it back to 3, the same cell, for the next request.
        s.SpawnNormalPlatform("N_SXXXXXXXJJ", "ZX", 0);
        EXPECT_EQ(s.Platforms().size(), laid) << "the first request lays nothing";
        EXPECT_EQ(s.CurrentState().platNum, before.platNum);
        EXPECT_EQ(s.CurrentState().mapIndex, before.mapIndex - 1)
            << "the caller's step leaves it on the cell";
        s.SpawnNormalPlatform("N_SXXXXXXXJJ", "ZX", 0);
        EXPECT_EQ(s.Platforms().size(), laid + 1) << "the next one lays it";
        EXPECT_EQ(s.CurrentState().platNum, before.platNum + 1);
        // The second call used up the skip, so the same entry must skip once more here. A marker
        // that stayed used would lay a third platform.
        s.SpawnNormalPlatform("N_SXXXXXXXJJ", "ZX", 0);
        EXPECT_EQ(s.Platforms().size(), laid + 1) << "the marker is armed again";
    }
    {
        // Level 4 has skip markers: using it up takes one request more per marker.
        PlayScene scene(4);
        int markers = 0;
        for (const auto& entry : scene.map().platforms) markers += entry.find("JJ") != std::string::npos;
        // Without a marker the sum below would hold for a spawner that ignores them, and the check
        // would prove nothing.
        ASSERT_GT(markers, 0);
        const int cells = scene.CellCount();
        const int atStart = scene.map().preSpawnLength;
        EXPECT_EQ(atStart, 1);
        EXPECT_EQ(static_cast<int>(scene.cells.size()), atStart);
        // Each cell takes one request and each marker one more. The cells laid at the start are
        // added because LayToTheEnd counts only its own requests.
        EXPECT_EQ(atStart + scene.LayToTheEnd(), cells + markers);
        EXPECT_EQ(scene.spawner->CurrentState().platNum, cells);
    }
}

// The platforms of a level, by cell index, laid to its end.
std::map<int, Laid> WholeLevel(int levelNum, uint64_t seed) {
    // Meant for normal levels, where an index is laid once. An endless run repeats its indexes,
    // and later cells would overwrite earlier ones in the map.
    PlayScene scene(levelNum, seed);
    scene.LayToTheEnd();
    std::map<int, Laid> out;
    for (const auto& cell : scene.cells) out[cell.index] = cell.platform;
    return out;
}

TEST_F(PlatformSpawnerTest, TheSameDirectionSeedLaysTheSameTrack) {
    // Level 10 leaves many exits to the direction source. The track depends only on RandSeed and the
    // first direction, whatever the other draws (zombies, flight phases) give.
    std::map<std::pair<int, std::string>, std::vector<uint64_t>> seedsBy;
    // The direction seed is itself drawn from the engine's seed, so it cannot be set here. Instead
    // many engine seeds are tried and grouped by the direction seed and first direction they led
    // to. Two members of one group share these and may differ in their other draws.
    for (uint64_t seed = 1; seed <= 120; ++seed) {
        PlayScene scene(10, seed);
        const auto state = scene.spawner->CurrentState();
        seedsBy[{state.RandSeed, state.firstNextDirection}].push_back(seed);
    }
    int compared = 0;
    std::vector<std::map<int, Laid>> tracks;
    for (const auto& [key, seeds] : seedsBy) {
        // A group of one seed has nothing to be compared with.
        if (seeds.size() < 2) continue;
        const auto first = WholeLevel(10, seeds[0]);
        EXPECT_EQ(first.size(), 30u);
        EXPECT_EQ(WholeLevel(10, seeds[1]), first) << "seeds " << seeds[0] << " and " << seeds[1];
        // Searched one by one because Laid has equality but no ordering, so the tracks cannot go
        // into a set.
        if (std::find(tracks.begin(), tracks.end(), first) == tracks.end()) tracks.push_back(first);
        ++compared;
    }
    // Guards against a run where hardly any seeds share a group and the loop above would pass
    // without comparing anything.
    EXPECT_GE(compared, 3);
    EXPECT_GT(tracks.size(), 1u) << "other direction seeds lay other tracks";
}

TEST_F(PlatformSpawnerTest, ARebuildFromACheckpointLaysTheSameCellsAtTheSamePlaces) {
    PlayScene scene(10, 5);
    PlatformSpawner& s = *scene.spawner;
    std::vector<float> progress;
    s.onProgressReset = [&](float f) { progress.push_back(f); };
    scene.LayToTheEnd();
    std::map<int, PlayScene::Cell> original;
    // Copied out because `scene.cells` is cleared before each rebuild, while all three rebuilds
    // are compared with this first laying.
    for (const auto& cell : scene.cells) original.emplace(cell.index, cell);
    // Fatal, because the loop below indexes this list with 0 to 2.
    ASSERT_EQ(s.RespawnIndexList(), (std::vector<int>{4, 14, 23}));
    const int ahead = s.CurrentState().preSpawnLength + 2;

    for (int j = 0; j < 3; ++j) {
        const int k = s.RespawnIndexList()[static_cast<std::size_t>(j)];
        SCOPED_TRACE("rebuild from cell " + std::to_string(k));
        // A copy of the handles, since the rebuild replaces the spawner's own list. The copies
        // turn false once their objects are destroyed, which is what is checked further down.
        const std::vector<engine::Ref<GameObject>> oldTrack = s.Platforms();
        scene.cells.clear();
        progress.clear();
        // Stands for the ball having passed checkpoint `j`. The reset uses up one checkpoint, so
        // the index is `j - 1` afterwards.
        s.indexOfRespawnIndex = j;
        const Vector3 respawn = s.GameReset();
        scene.eng.Frame(kFrame);

        ExpectNear(respawn, original.at(k).position, "the ball goes back to the checkpoint platform");
        EXPECT_EQ(s.indexOfRespawnIndex, j - 1);
        EXPECT_EQ(s.hasPassedPlatsNum, k + 2);
        // The count and the progress agree: for the checkpoint in cell 4, 6 passed platforms of 30
        // cells report 0.2.
        EXPECT_EQ(progress, (std::vector<float>{static_cast<float>(k + 2) / 30.f}));
        ASSERT_TRUE(original.count(k + 1));
        // One step in the continue direction has to end on the next cell of the first laying. A
        // wrong direction would send the ball off the track right after a fall.
        ExpectNear(respawn + PlatformSpawner::dirToVec(s.VoziContinueDir), original.at(k + 1).position,
                   "the continue direction leads to the next cell");

        // Near the end of the level fewer cells are left than a rebuild would lay: from cell 23
        // only the 7 cells 23 to 29 remain.
        ASSERT_EQ(static_cast<int>(scene.cells.size()), std::min(ahead, 30 - k));
        for (const auto& cell : scene.cells) {
            // Exits left to the direction source must come out as they did the first time, so this
            // fails if a rebuild goes on drawing instead of replaying the draws from the
            // checkpoint.
            EXPECT_EQ(cell.platform, original.at(cell.index).platform) << "cell " << cell.index;
            ExpectNear(cell.position, original.at(cell.index).position, "cell " + std::to_string(cell.index));
        }
        EXPECT_EQ(s.RespawnIndexList(), (std::vector<int>{4, 14, 23}))
            << "a rebuilt checkpoint is not listed twice";
        for (const auto& old : oldTrack) EXPECT_FALSE(old) << "the old track is destroyed";
        EXPECT_EQ(scene.ObjectsNamed("checkPoint").size(), 1u);

        // Level 10 has a zombie chance of 9 in 10, but the first rebuilt cell is spared.
        for (const auto& o : s.Objects()) {
            if (o && o->tag == "Ruzivo") {
                // The limit of 1.5 parts the first cell from its neighbour. A zombie stands 0.6 up
                // and at most 0.5 off on each axis, so on the first cell it is at most about 0.93
                // away, while on a cell 2 further on it is at least about 1.62 away.
                EXPECT_GT(Vector3::Distance(o->transform()->position(), original.at(k).position), 1.5f);
            }
        }
    }
}

TEST_F(PlatformSpawnerTest, ARebuildWithNoCheckpointPassedStartsOverAtTheOrigin) {
    PlayScene scene(10, 5);
    PlatformSpawner& s = *scene.spawner;
    scene.LayToTheEnd();
    engine::Ref<GameObject> sceneStart = s.mPlatformStart;
    ASSERT_TRUE(sceneStart);
    std::vector<float> progress;
    s.onProgressReset = [&](float f) { progress.push_back(f); };
    scene.cells.clear();
    // Set to something other than 0, so that the check below shows the reset clearing it.
    s.hasPassedPlatsNum = 12;

    const Vector3 respawn = s.GameReset();
    scene.eng.Frame(kFrame);

    EXPECT_EQ(respawn, Vector3::Zero());
    EXPECT_EQ(s.VoziContinueDir, "z");
    EXPECT_EQ(s.indexOfRespawnIndex, -1);
    EXPECT_EQ(s.hasPassedPlatsNum, 0);
    EXPECT_EQ(progress, (std::vector<float>{0.f}));
    EXPECT_FALSE(sceneStart) << "the scene's own start platform is destroyed";
    const std::vector<Laid> track = scene.PlatformsFrom(0);
    ASSERT_GE(track.size(), 2u);
    EXPECT_EQ(track[0], (Laid{"platformStart", {0, 0, 0}}));
    // The new start platform is at the origin and cell 0 follows one step of 2 along z.
    EXPECT_EQ(track[1], (Laid{"normalPlatform", {0, 0, 2}}));
    ASSERT_EQ(scene.cells.size(), 6u);
    EXPECT_EQ(scene.cells.front().index, 0);
    // 30 cells of the first laying and 6 rebuilt ones. The map index starts again at 0, but this
    // count is not wound back.
    EXPECT_EQ(s.CurrentState().platNum, 36) << "the count of laid cells goes on";
}

TEST_F(PlatformSpawnerTest, ACheckpointCountedTwiceRebuildsFromTheLastOneLaid) {
    PlayScene scene(1);
    PlatformSpawner& s = *scene.spawner;
    scene.LayToTheEnd();
    s.indexOfRespawnIndex = 5;  // the ball touched checkpoints more often than there are
    scene.cells.clear();
    const Vector3 respawn = s.GameReset();
    ExpectNear(respawn, {10, 0, 4}, "the checkpoint of cell 5");
    // The index of 5 is cut down to the last of the two entries, 1, which is the checkpoint of
    // cell 5. The reset then lowers it by one as usual, to 0.
    EXPECT_EQ(s.indexOfRespawnIndex, 0);
    ASSERT_FALSE(scene.cells.empty());
    EXPECT_EQ(scene.cells.front().index, 5);
}

TEST_F(PlatformSpawnerTest, ADelayedCheckpointDelaysTheFlyingPlatformsOfLaterRebuiltSteps) {
    PlayScene scene(10, 5);
    PlatformSpawner& s = *scene.spawner;
    scene.LayToTheEnd();
    s.spawnDelay = 300;
    struct Case {
        int checkpoint;                 // entry of the checkpoint list
        std::map<int, int> blockTimes;  // flying cells rebuilt -> start delay
    };
    // Cell 4 is "RX": no delays. Cell 14 is "P3": rebuilt steps 0 to 3 (cells 14 to 17) start at
    // once, step 4 (cell 18) waits one spawnDelay.
    const Case cases[] = {{0, {{8, 0}}}, {1, {{17, 0}, {18, 300}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("checkpoint entry " + std::to_string(c.checkpoint));
        std::map<int, int> blockTimes;
        // Takes the place of the scene's own recorder, so `scene.cells` no longer grows in this
        // test. It refers to a map local to this pass of the loop, so no cell may be laid between
        // the end of one pass and the next assignment.
        s.onCellLaid = [&](const PlatformSpawner::LaidCell& cell) {
            if (auto* flight = cell.platform ? cell.platform->GetComponent<FlyPlatform>() : nullptr)
                blockTimes[cell.index] = flight->blockTime;
        };
        s.indexOfRespawnIndex = c.checkpoint;
        s.GameReset();
        EXPECT_EQ(blockTimes, c.blockTimes);
        EXPECT_EQ(s.RespawnDelayDic().at(s.RespawnIndexList()[static_cast<std::size_t>(c.checkpoint)]),
                  c.checkpoint == 1 ? 3 : 0);
    }
}

// A cell with false-platform groups, entered along `along`, then plain cells after it.
struct FalseCase {
    const char* entry;
    const char* along;
    struct Expected {
        const char* platform;
        Vector3 offset;  // from the cell position
        bool turned;
        // One group lies 2 from the cell and is laid with the next cell; a group 4 away waits for
        // the second cell.
        int withCell;  // laid together with this many cells later
    };
    std::vector<Expected> expected;
    std::size_t queued;  // entries the cell adds to the queue
};

TEST_F(PlatformSpawnerTest, FalsePlatformsAreLaidWhenTheTrackFrontReachesThem) {
    // The offsets lie on the axis the track does not leave by: ( ) stands one step of 2 on the
    // positive side, < > one step on the negative side, and [ ] two steps on the positive side. So
    // "J_C[JS]", entered along z and left along x, puts its false platform 4 further along z.
    const FalseCase cases[] = {
        {"N_S(BS)XXXXX", "z", {{"blankPlatform", {2, 0, 0}, false, 1}}, 1},
        {"J_C[JS]XXXXX", "z", {{"jumpPlatform", {0, 0, 4}, false, 2}}, 1},
        {"S_T(SS)[SS]X",
         "z",
         {{"stopPlatform", {2, 0, 0}, true, 1}, {"stopPlatform", {4, 0, 0}, true, 2}},
         2},
        {"N_S<BC>XXXXX", "z", {{"blankPlatform", {-2, 0, 0}, false, 1}}, 1},
        {"N_S(JC)XXXXX", "x", {{"jumpPlatform", {0, 0, 2}, true, 1}}, 1},
        {"N_S(NS)<JS>X",
         "x",
         {{"normalPlatform", {0, 0, 2}, false, 1}, {"jumpPlatform", {0, 0, -2}, false, 1}},
         2},
        // A group naming no kind is queued and dropped when reached, laying nothing.
        {"N_S(XS)XXXXX", "z", {}, 1},
    };
    for (const FalseCase& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " along " + c.along);
        PlayScene scene(1);
        PlatformSpawner& s = *scene.spawner;
        TurnTo(s, c.along);
        s.SpawnNormalPlatform(c.entry, "XX", 0);
        const Vector3 cell = s.CurrentState().lastPos;
        // Kind, facing and position of a queued platform are kept in three lists that belong
        // together by index, so they must grow by the same amount.
        EXPECT_EQ(s.FalsePlatType().size(), c.queued);
        EXPECT_EQ(s.FalsePlatFace().size(), c.queued);
        EXPECT_EQ(s.FalsePlatPos().size(), c.queued);

        // Three cells although the longest wait is two: the third shows that nothing is laid late
        // or twice.
        for (int later = 1; later <= 3; ++later) {
            const std::size_t before = s.Platforms().size();
            s.SpawnNormalPlatform("N_SXXXXXXXXX", "XX", 0);
            // A cell's own platform is entered in the list before the false platforms it releases,
            // so skipping one entry leaves just those.
            std::vector<Laid> laid = scene.PlatformsFrom(before + 1);  // after the cell's own platform
            std::vector<Laid> expected;
            for (const auto& e : c.expected)
                if (e.withCell == later) expected.push_back({e.platform, cell + e.offset, e.turned});
            EXPECT_EQ(laid, expected) << later << " cell(s) later";
        }
        EXPECT_TRUE(s.FalsePlatType().empty());
        EXPECT_TRUE(s.FalsePlatPos().empty());
    }
}

TEST_F(PlatformSpawnerTest, CellObjectsFollowTheObjectEntry) {
    PlayScene scene(13);  // world 4, level 1: every zombie chance has a zombie
    PlatformSpawner& s = *scene.spawner;
    // With a chance of 10 in 10 the zombie row below cannot come out empty by chance, and this
    // stops the test if the level's numbers change.
    ASSERT_EQ(s.CurrentState().ruzivoProb, 10);
    struct Case {
        const char* object;
        const char* made;  // name of the object laid, "" none
        Vector3 offset;    // from the cell position; the checkpoint's height is absolute
    };
    const Case cases[] = {
        {"ZX", "ruzivo", {0, 0.6f, 0}},
        {"DX", "diamond", {0, 1.3f, 0}},
        {"XX", "", {}},
        {"QX", "", {}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("object \"") + c.object + "\"");
        const std::size_t before = s.Objects().size();
        s.SpawnNormalPlatform("N_SXXXXXXXXX", c.object, 0);
        const Vector3 cell = s.CurrentState().lastPos;
        if (std::string(c.made).empty()) {
            EXPECT_EQ(s.Objects().size(), before);
            continue;
        }
        ASSERT_EQ(s.Objects().size(), before + 1);
        GameObject* made = s.Objects().back().get();
        // Only the start of the name is compared, because a zombie's name goes on with its pose,
        // as in ruzivoStand.
        EXPECT_EQ(made->name.rfind(c.made, 0), 0u) << made->name;
        const Vector3 at = made->transform()->position() - cell - c.offset;
        // A zombie stands within half a unit of its base, by its pose.
        EXPECT_LE(std::fabs(at.x), std::string(c.made) == "ruzivo" ? 0.5f : 0.f);
        EXPECT_LE(std::fabs(at.z), std::string(c.made) == "ruzivo" ? 0.5f : 0.f);
        EXPECT_NEAR(at.y, 0.f, 1e-4f);
    }
}

TEST_F(PlatformSpawnerTest, StandingZombiesPlayTheirPoseAndFaceAQuarterTurn) {
    PlayScene scene(13);
    PlatformSpawner& s = *scene.spawner;
    std::set<std::string> names, states;
    // Pose and animation are drawn for each zombie, so there are enough of them here for the three
    // poses and four animations to turn up.
    for (int i = 0; i < 80; ++i) s.SpawnNormalPlatform("N_SXXXXXXXXX", "ZX", 0);
    for (const auto& o : s.Objects()) {
        if (!o || o->tag != "Ruzivo") continue;
        names.insert(o->name);
        const Vector3 euler = o->transform()->eulerAngles();
        // The added 0.01 keeps rounding just below a quarter turn from failing: 89.995 becomes
        // 90.005 and leaves 0.005, where without it the remainder would be 89.995.
        const float quarter = std::fmod(std::fabs(euler.y) + 0.01f, 90.f);
        EXPECT_LT(quarter, 0.1f) << euler.y;
        auto* animator = o->GetComponent<engine::Animator>();
        if (o->name == "ruzivoStand")
            states.insert(animator->currentState());
        else
            EXPECT_EQ(animator->currentState(), "") << o->name << " plays nothing";
    }
    EXPECT_EQ(names, (std::set<std::string>{"ruzivoStand", "ruzivoKneel", "ruzivoFloor"}));
    EXPECT_EQ(states, (std::set<std::string>{"Hip Hop Dancing", "Combo Punch", "Pistol", "Looking Around"}));
}

TEST_F(PlatformSpawnerTest, WorldTwoEndlessOpensWithItsFirstMapAndSpacesItsSpeedTriggers) {
    PlayScene scene(2000, 3);
    PlatformSpawner& s = *scene.spawner;
    const GameMapSetting& catalogue = GameMapSetting::Get();
    EXPECT_TRUE(s.CurrentState().isEndless);
    ASSERT_FALSE(scene.cells.empty());
    // The scene start has walked into eMap02_07 (6 cells) for preSpawnLength 5 cells.
    EXPECT_EQ(s.gameMap, &catalogue.eMap02_07);

    struct SpeedPoint {
        int platNum;
        int speedLevel;
        bool trigger;
    };
    std::vector<SpeedPoint> points;
    int speedLevel = 1;
    std::size_t triggersSeen = 0;
    s.onCellLaid = [&](const PlatformSpawner::LaidCell& cell) {
        // The triggers are looked up by tag because they are not in the spawner's object list. A
        // larger number than last time means that this cell made one.
        const auto triggers = GameObject::FindGameObjectsWithTag("ChangeSpeed");
        const bool madeOne = triggers.size() > triggersSeen;
        triggersSeen = triggers.size();
        if (madeOne)
            ExpectNear(triggers.back()->transform()->position(), cell.position + Vector3{0, 1.05f, 0},
                       "speed trigger");
        if (cell.objectEntry.empty() || cell.objectEntry[0] != 'S') {
            EXPECT_FALSE(madeOne);
            return;
        }
        // Noted before the level changes below, because the spawner judged this point by the old
        // level.
        points.push_back({s.CurrentState().platNum, speedLevel, madeOne});
        if (madeOne && speedLevel == 1) {
            speedLevel = 2;  // the ball took the trigger
            // The spawner takes the speed level from the store, so writing it here is how the test
            // plays the ball's part.
            scene.eng.store().SetInt("voziSpeedLevel", 2);
        }
    };
    std::set<const GameMap*> walked;
    while (s.CurrentState().platNum < 200) {
        s.SpawnPlatforms();
        walked.insert(s.gameMap);
    }
    EXPECT_GT(walked.size(), 3u) << "later maps are drawn from the whole list";

    int triggers = 0;
    for (const SpeedPoint& p : points) {
        const int due = p.speedLevel == 1 ? 60 : 120;
        // A trigger belongs to the first speed-up point at or past the due count. At level 1,
        // points at 55, 63 and 70 would give a trigger only at 63; from then on level 2 waits for
        // 120. After the second trigger the count is 2 while the level stays 2, so no further
        // point is due.
        const bool firstDue = p.platNum >= due && triggers == p.speedLevel - 1;
        EXPECT_EQ(p.trigger, firstDue)
            << "speed-up point at platNum " << p.platNum << ", speed level " << p.speedLevel;
        triggers += p.trigger;
    }
    EXPECT_EQ(triggers, 2);
    // A used spacing entry is overwritten with a count the track will not reach here, which keeps
    // one speed level from laying a second trigger. The rows go by world and the columns by speed
    // level.
    EXPECT_EQ(s.ChangeSpeedDistance[2][1], 99999);
    EXPECT_EQ(s.ChangeSpeedDistance[2][2], 99999);
    EXPECT_EQ(s.ChangeSpeedDistance[2][3], 190) << "later speed levels keep their spacing";
    for (const auto& o : s.Objects())
        EXPECT_FALSE(o && o->tag == "ChangeSpeed") << "speed triggers are not track objects";
}

TEST_F(PlatformSpawnerTest, ASpeedUpPointLaysItsTriggerOnceTheTrackIsLongEnough) {
    struct Case {
        int levelNum;
        int speedLevel;
        int due;          // laid cells the trigger needs; 0: the spacing table has no entry
        int readsAs = 0;  // the speed level the spawner uses, when not the stored one
    };
    // Speed levels 8 and 9 have no column in the spacing table, normal levels no row: there a
    // speed-up point stays a zombie chance. A stored level below 1 is read as 1.
    const Case cases[] = {{1000, 1, 40}, {2000, 1, 60}, {3000, 3, 120},    {4000, 7, 510},
                          {3000, 8, 0},  {3000, 9, 0},  {3000, -1, 30, 1}, {13, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levelNum) + " at speed level " + std::to_string(c.speedLevel));
        PlayScene scene(c.levelNum);
        PlatformSpawner& s = *scene.spawner;
        scene.eng.store().SetInt("voziSpeedLevel", c.speedLevel);
        // Where no trigger is due, the track still runs to 200 cells before the speed-up points
        // come, so a missing trigger cannot be put down to a short track.
        const int lastCell = c.due ? c.due : 200;
        std::vector<int> triggeredAt;
        engine::LogCapture log;
        while (s.CurrentState().platNum < lastCell + 2) {
            const std::size_t before = GameObject::FindGameObjectsWithTag("ChangeSpeed").size();
            // The number the next cell will get, since the count goes up when the cell is laid.
            // With 40 due, cells 38 and 39 must give nothing, cell 40 the trigger, and the cells
            // after it nothing again.
            const int platNum = s.CurrentState().platNum + 1;
            // Speed-up points on the two cells before the due one, the due one and the one after.
            s.SpawnNormalPlatform("N_SXXXXXXXXX", platNum >= lastCell - 2 ? "SX" : "XX", 0);
            if (GameObject::FindGameObjectsWithTag("ChangeSpeed").size() > before)
                triggeredAt.push_back(platNum);
        }
        EXPECT_EQ(triggeredAt, c.due ? std::vector<int>{c.due} : std::vector<int>{});
        EXPECT_TRUE(log.Contains("voziSpeedLevel " + std::to_string(c.readsAs ? c.readsAs : c.speedLevel)));
        EXPECT_TRUE(log.Contains(c.due ? "ChangeSpeedDistance " + std::to_string(c.due)
                                       : "ChangeSpeedDistance none"));
    }
}

TEST_F(PlatformSpawnerTest, AnEndlessRunKeepsItsFirstMapsNumbersAndJoinsMapsEdgeToEdge) {
    const GameMapSetting& catalogue = GameMapSetting::Get();
    {
        PlayScene scene(4000, 11);
        PlatformSpawner& s = *scene.spawner;
        EXPECT_EQ(s.CurrentState().preSpawnLength, 4);
        EXPECT_EQ(s.CurrentState().ruzivoProb, 5);
        const std::set<const GameMap*> otherNumbers = {&catalogue.eMap02_05, &catalogue.eMap02_08,
                                                       &catalogue.eMap02_09};
        // The maps are drawn at random, so the number of requests is unknown; the guard ends the
        // search and the ASSERT below reports it.
        int guard = 0;
        while (!otherNumbers.count(s.gameMap) && ++guard < 5000) s.SpawnPlatforms();
        ASSERT_TRUE(otherNumbers.count(s.gameMap)) << "world 4 draws a world 2 map sooner or later";
        // The drawn map asks for 5 cells ahead where the run holds 4. If the two were equal, the
        // checks below could not tell kept numbers from replaced ones.
        EXPECT_EQ(s.gameMap->preSpawnLength, 5);
        for (int i = 0; i < 10; ++i) s.SpawnPlatforms();
        EXPECT_EQ(s.CurrentState().preSpawnLength, 4);
        EXPECT_EQ(s.CurrentState().ruzivoProb, 5);
    }
    {
        // World 1 repeats its one map without end, each cell one step on from the one before.
        PlayScene scene(1000, 2);
        PlatformSpawner& s = *scene.spawner;
        for (int i = 0; i < 40; ++i) s.SpawnPlatforms();
        EXPECT_EQ(s.gameMap, &catalogue.eMap01_01);
        // 4 cells from the scene's start and 40 from the requests. The map has 4 cells, so the
        // index goes round as `i % 4`, and cell 4 is the first to join one copy of the map to the
        // next.
        ASSERT_EQ(scene.cells.size(), 44u);
        for (std::size_t i = 0; i < scene.cells.size(); ++i) {
            EXPECT_EQ(scene.cells[i].index, static_cast<int>(i % 4));
            const Vector3 step =
                scene.cells[i].position - (i == 0 ? Vector3{0, 0, 2} : scene.cells[i - 1].position);
            EXPECT_TRUE(step == (Vector3{2, 0, 0}) || step == (Vector3{0, 0, 2})) << "cell " << i;
        }
    }
}

TEST_F(PlatformSpawnerTest, AnEndlessRunKeepsNoHandleOnWhatIsGone) {
    // The lists of what was laid drop the handles of destroyed platforms and objects, keeping the
    // order of the rest, so an endless run holds only what is still on the track however long it is.
    PlayScene scene(1000, 2);
    PlatformSpawner& s = *scene.spawner;
    for (int round = 0; round < 200; ++round) {
        for (int i = 0; i < 10; ++i) s.SpawnPlatforms();
        for (const auto* list : {&s.Platforms(), &s.Objects()}) {
            std::vector<GameObject*> live;
            for (const auto& g : *list)
                if (g) live.push_back(g.get());
            // Destroys all but the 20 newest, as with 25 live ones the first 5. The 20 is added to
            // `k` instead of taken from the size, because an unsigned size below 20 would wrap
            // round to a huge number.
            for (std::size_t k = 0; k + 20 < live.size(); ++k) engine::Object::Destroy(live[k]);
        }
        scene.eng.Frame(kFrame);
    }
    EXPECT_GE(scene.cells.size(), 2000u);
    // About 2000 platforms have been laid by now, so a list that kept its dead handles would be
    // far above this limit.
    EXPECT_LT(s.Platforms().size(), 200u);
    EXPECT_LT(s.Objects().size(), 200u);
    // The live platforms are still there, in the order they were laid: along the track.
    float along = -1;
    int live = 0;
    for (const auto& p : s.Platforms()) {
        if (!p) continue;
        ++live;
        const Vector3 at = p->transform()->position();
        // Each step in this world adds 2 to either x or z, so x + z grows from platform to
        // platform, and a list out of order would show a drop.
        EXPECT_GT(at.x + at.z, along);
        along = at.x + at.z;
    }
    EXPECT_GE(live, 20);
}

TEST_F(PlatformSpawnerTest, ALevelNumberWithNoMapPlaysLevelOneWithOneLogLine) {
    // Just past the last normal level, just below the first endless number, past the fourth world,
    // and below zero.
    for (int levelNum : {17, 999, 5000, -3}) {
        SCOPED_TRACE(levelNum);
        // Has to exist before the scene, because the line is written while the scene starts.
        engine::LogCapture log;
        PlayScene scene(levelNum);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(std::to_string(levelNum)));
        EXPECT_EQ(scene.spawner->CurrentState().levelNum, 1);
        EXPECT_EQ(scene.spawner->gameMap, &GameMapSetting::Get().gameMap011);
        EXPECT_EQ(scene.spawner->CurrentState().firstNextDirection, "z");
        // Only the first 3 cells of level 1 are laid here; its second hint stands on cell 6 and is
        // not there yet.
        EXPECT_EQ(scene.ObjectsNamed("tapTrigger").size(), 1u);
    }
}

TEST_F(PlatformSpawnerTest, TheFirstSpawnerOfASceneIsTheInstance) {
    PlayScene scene(1);
    EXPECT_EQ(PlatformSpawner::instance.get(), scene.spawner);
    auto* second = GameObject::Create("another")->AddComponent<PlatformSpawner>();
    // Wakes the new component without running a frame, so the instance is checked after the second
    // spawner had its chance to claim it.
    scene.eng.FlushAwake();
    EXPECT_EQ(PlatformSpawner::instance.get(), scene.spawner);
    EXPECT_NE(second, scene.spawner);
}

}  // namespace
}  // namespace vozi
