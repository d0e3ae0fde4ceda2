#pragma once
// The templates of the track: every platform kind, the start and finish platforms (with the level's
// star), the checkpoint, the three zombie poses, the diamond, the tap hint, the speed trigger, the
// coin of a crash and the sparkle of a "Perfect" pass; and the two pieces that follow the ball and
// the camera: the ball-centre trigger and the backdrop. Cells lie 2 units apart;
// a platform is a 2 x 1 x 2 box whose top is at y = 0.5, with a trigger child above it that notices
// the ball. docs/track.md has the sizes, colours and tags.
#include <string>

#include "engine/GameObject.h"
#include "engine/Template.h"

namespace vozi {
class PlatformSpawner;
}

namespace vozi::content {

// Template names (also the names of the objects they make).
inline constexpr const char* kNormalPlatform = "normalPlatform";
inline constexpr const char* kBlankPlatform = "blankPlatform";
inline constexpr const char* kJumpPlatform = "jumpPlatform";
inline constexpr const char* kStopPlatform = "stopPlatform";
inline constexpr const char* kFlyPlatform = "flyPlatform";
inline constexpr const char* kPlatformStart = "platformStart";
inline constexpr const char* kPlatformFinish = "platformFinish";
inline constexpr const char* kDiamond = "diamond";
inline constexpr const char* kRuzivoStand = "ruzivoStand";
inline constexpr const char* kRuzivoFloor = "ruzivoFloor";
inline constexpr const char* kRuzivoKneel = "ruzivoKneel";
inline constexpr const char* kCheckPoint = "checkPoint";
inline constexpr const char* kTapTrigger = "tapTrigger";
inline constexpr const char* kChangeSpeedTrigger = "changeSpeedTrigger";
inline constexpr const char* kLevelStar = "levelStar";          // part of the finish platform
inline constexpr const char* kCoin = "Coin";                    // the ball's coin template
inline constexpr const char* kPerfectEffect = "perfectEffect";  // the ball-centre trigger's particle

// Half the finish platform's edge: it is 10 x 10 units, laid 4 units along x and z from its cell,
// so it covers the cell the track reaches it by.
inline constexpr float kFinishHalfSize = 5.f;

// Edge of the "Perfect" zone over the middle of a normal platform, and the radius of the trigger
// that follows the ball's centre: the ball earns the bonus when its centre passes within about 0.25
// of the middle of the platform.
inline constexpr float kPerfectZoneSize = 0.4f;
inline constexpr float kVoziCenterRadius = 0.05f;

// How far in front of the camera the backdrop stands.
inline constexpr float kBackdropDistance = 150.f;

// Registers every track template under its name in the engine's registry.
void RegisterTrackTemplates();

// The template of that name with its builder, or an unset template for a name that is not ours.
engine::Template TrackTemplate(const std::string& name);

// Fills the spawner's template fields with the track templates.
void FillSpawnerTemplates(PlatformSpawner& spawner);
// Hands what the spawner tells of laid pieces to their behaviours (flights, the resting stop
// platform, checkpoints, the progress bar).
void WireTrackPieces(PlatformSpawner& spawner);

// The track of the play scene: the start platform at the origin, the first platform at (0, 0, 2)
// and the object carrying the spawner that lays the rest when the scene starts.
PlatformSpawner* BuildTrack();

// The trigger that follows the ball's centre and rewards "Perfect" passes.
engine::GameObject* BuildVoziCenterTrigger(engine::GameObject* ball);

// The backdrop of the world being played, fixed in front of `camera` (the play scene's main camera).
engine::GameObject* BuildBackdrop(engine::GameObject* camera);

}  // namespace vozi::content
