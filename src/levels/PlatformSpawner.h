#pragma once
// The track builder of the play scene. When the scene starts it picks the level's map and lays the
// first cells; from then on it lays one more cell each time the ball leaves a platform, so the track
// grows ahead of the ball at the pace the ball uses it up. It records where every checkpoint cell
// lies, so that after a fall the track can be rebuilt from the last checkpoint passed (GameReset).
// Besides the platform of a cell it lays the cell's object (zombie, checkpoint, speed trigger,
// diamond) and the false platforms that stand where a wrong move would lead.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Template.h"
#include "levels/GameMap.h"

namespace vozi {

class PlatformSpawner : public engine::Behaviour {
public:
    // The spawner of the running play scene; reads null once that scene has ended.
    static engine::Ref<PlatformSpawner> instance;

    // Templates and scene objects, filled by the scene content.
    engine::Template normalPlatform;
    engine::Template blankPlatform;
    engine::Template jumpPlatform;   // carries a FlyPlatform (moving jump cells switch it on)
    engine::Template stopPlatform;   // carries a TriggerChecker in a child
    engine::Template flyPlatform;    // carries a FlyPlatform
    engine::Template platformStart;  // made at the origin when the track is rebuilt from the beginning
    engine::Template platformFinish;
    engine::Template diamond;
    engine::Template ruzivoStand;
    engine::Template ruzivoFloor;
    engine::Template ruzivoKneel;
    engine::Template checkPoint;                     // carries a CheckPointController
    engine::Template tapTrigger;                     // the tap hints of level 1
    engine::Ref<engine::GameObject> mPlatformStart;  // the scene's start platform at the origin
    engine::Ref<engine::GameObject> mNormalPlat;     // the scene's first platform at (0, 0, 2)
    engine::Template changeSpeedTrigger;

    // State that other parts of the play scene read or write.
    int indexOfRespawnIndex = -1;  // entry of the checkpoint list the ball passed last; -1 none
    int hasPassedPlatsNum = 0;     // platforms the ball has left, for the progress bar
    std::vector<std::vector<int>> ChangeSpeedDistance;  // speed-up spacing by world and speed level
    const GameMap* gameMap = nullptr;                   // the map being walked (shared, never changed)
    std::string VoziContinueDir;                        // direction of the ball's first tap after a rebuild
    int spawnDelay = 0;                                 // milliseconds the ball needs for one track step

    // What the track's own behaviours take from the spawner, told as each piece is laid; the scene
    // wires these to the flying platform, the stop platform's trigger, the checkpoint and the play
    // screen's progress bar (the spawner knows none of them).
    struct FlightOrder {
        int blockTime;              // milliseconds before the motion may begin
        std::string moveDirection;  // axis of motion
        std::optional<int> phase;   // the start phase, when the map fixes one
    };
    std::function<void(engine::GameObject* platform, const FlightOrder&)> onFlightLaid;
    // The stop platform laid first after a rebuild: the ball rests on it.
    std::function<void(engine::GameObject* platform)> onRestingStopLaid;
    // A checkpoint with the share (percent) of the level's cells up to and including its own.
    std::function<void(engine::GameObject* checkPoint, int percent)> onCheckPointLaid;
    // The passed fraction (0..1) when the track is rebuilt, for the progress bar.
    std::function<void(float)> onProgressShown;

    // Told the passed fraction (0..1) when the track is rebuilt, right after the progress bar has
    // been; for tools and tests.
    std::function<void(float)> onProgressReset;

    // Told of every cell laid, after its platform, false platforms and object: the cell's index in
    // the map being walked, its entries, its position and the platform made for it (null when the
    // template is missing). The designer's tool draws the track from it.
    struct LaidCell {
        int index;
        const std::string& platformEntry;
        const std::string& objectEntry;
        engine::Vector3 position;
        engine::GameObject* platform;
    };
    std::function<void(const LaidCell&)> onCellLaid;
    // A map laid instead of the level's when the scene starts (a hand-made map for the designer's
    // tools and their tests); null for the level's own.
    const GameMap* mapOverride = nullptr;

    PlatformSpawner();

    void Awake() override;
    void Start() override;
    std::string TypeName() const override { return "PlatformSpawner"; }

    // Lays the next cell of the map, if there is one; an endless run moves on to a freshly drawn map
    // when the current one is used up. withDelay: start delay (ms) of a flying platform of that cell.
    void SpawnPlatforms(int withDelay = 0);
    // Lays one cell from its platform entry and object entry.
    void SpawnNormalPlatform(const std::string& mapString, const std::string& mapObjectString, int withDelay);
    // Destroys the laid track and rebuilds it from the beginning or from the last checkpoint passed;
    // returns the position the ball is put back to.
    engine::Vector3 GameReset();
    // Lays every queued false platform whose x + z is below XZSum + 0.01.
    void SpawnFalsePlatform(float XZSum);
    // Places the object of one cell at the cell position.
    void SpawnMapObject(const std::string& mapObjectString, engine::Vector3 pos);

    // Read-only views for the designer's tool and the tests.
    struct State {
        int mapIndex, platNum, levelNum, preSpawnLength, ruzivoProb, flyCenterState, RandSeed;
        bool isEndless, isFirstRespawn, skipBool;
        engine::Vector3 lastPos;
        std::string placeDirection, firstNextDirection, forceNextDirection;
    };
    State CurrentState() const;
    const std::vector<engine::Ref<engine::GameObject>>& Platforms() const { return platforms; }
    const std::vector<engine::Ref<engine::GameObject>>& Objects() const { return objects; }
    const std::vector<int>& RespawnIndexList() const { return respawnIndexList; }
    const std::map<int, engine::Vector3>& RespawnPosDic() const { return respawnPosDic; }
    const std::map<int, std::string>& RespawnDirDic() const { return respawnDirDic; }
    const std::map<int, int>& RespawnDelayDic() const { return respawnDelayDic; }
    const std::vector<std::string>& FalsePlatType() const { return falsePlatType; }
    const std::vector<std::string>& FalsePlatFace() const { return falsePlatFace; }
    const std::vector<engine::Vector3>& FalsePlatPos() const { return falsePlatPos; }

    // One track step along a direction: (2, 0, 0) for "x", (0, 0, 2) for "z", zero otherwise.
    static engine::Vector3 dirToVec(const std::string& dir);
    // The other axis: "z" for "x", "x" for anything else.
    static std::string op(const std::string& dir);

private:
    // The direction source: 0 ("x") or 1 ("z") for cell n.
    int platRand(int n);
    // One zombie chance at pos.
    void SpawnRuzivo(engine::Vector3 pos);
    // The zombie's offset from its base position by facing and pose.
    static engine::Vector3 RuzivoPosShift(int faceRand, int ruzivoTypeRand);
    void Progress(float fraction);
    // Adds a handle on what was laid to one of the lists below.
    static void Keep(std::vector<engine::Ref<engine::GameObject>>& list, engine::GameObject* laid);

    std::vector<int> PlatRandomArray;
    std::vector<engine::Ref<engine::GameObject>> platforms;  // laid since the last rebuild, false ones too
    std::vector<engine::Ref<engine::GameObject>> objects;  // laid since the last rebuild, speed triggers not
    std::vector<int> respawnIndexList;                     // checkpoint cells laid, ascending, each once
    std::map<int, engine::Vector3> respawnPosDic;          // checkpoint cell -> its platform's position
    std::map<int, std::string> respawnDirDic;              // checkpoint cell -> its placement direction
    std::map<int, int> respawnDelayDic;                    // checkpoint cell -> rebuild delay in steps
    std::vector<std::string> platMap;
    std::vector<std::string> objectMap;
    int preSpawnLength = 0;
    int ruzivoProb = 0;
    int flyCenterState = 0;   // flight phase base, 0..7
    int mapIndex = 0;         // the next cell to lay
    int platNum = 0;          // cells laid since the scene started; never reset
    engine::Vector3 lastPos;  // reference position: where the last cell was laid
    int levelNum = 0;
    std::string placeDirection;
    std::string firstNextDirection;
    std::string forceNextDirection;
    bool isEndless = false;
    int RandSeed = 0;
    bool isFirstRespawn = false;
    bool skipBool = true;  // arms the skip marker "JJ"
    // The false-platform queue: entry i of each list describes one false platform.
    std::vector<std::string> falsePlatType;
    std::vector<std::string> falsePlatFace;
    std::vector<engine::Vector3> falsePlatPos;
};

}  // namespace vozi
