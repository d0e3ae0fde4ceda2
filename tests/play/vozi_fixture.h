#pragma once
// The real play scene with a test strip of platforms laid far from the level's own track, and the
// ball put on it.
#include <map>
#include <string>

#include "content/TrackTemplates.h"
#include "engine/Template.h"
#include "scenarios/PlayWorld.h"

namespace vozitest {

// Where the test strips lie: well away from the level's track.
inline constexpr float kStripX = 200.f, kStripZ = 200.f;

class VoziBench : public scenarios::PlayWorld {
public:
    // An attempt at level `levelNum` started at speed level `speedLevel`.
    explicit VoziBench(int speedLevel = 1, int levelNum = 2, std::map<std::string, int> saved = {})
        : PlayWorld(With(saved, levelNum, speedLevel)) {
        Click("startBtn");
    }

    static std::map<std::string, int> With(std::map<std::string, int> saved, int levelNum, int speedLevel) {
        saved["levelNum"] = levelNum;
        saved["lastVoziSpeedLevel" + std::to_string(levelNum)] = speedLevel;
        return saved;
    }

    // Lays a track template at (x, 0, z); `turned` puts it 90 degrees about the vertical axis.
    engine::GameObject* Lay(const char* kind, float x, float z, bool turned = false) {
        return engine::Instantiate(
            vozi::content::TrackTemplate(kind), {x, 0, z},
            turned ? engine::Quaternion::Euler(0, 90, 0) : engine::Quaternion::Identity());
    }
    // A row of normal platforms along x (or z) from `from` for `count` cells.
    void Row(float x, float z, int count, bool alongX) {
        for (int i = 0; i < count; ++i)
            Lay(vozi::content::kNormalPlatform, x + (alongX ? 2.f * static_cast<float>(i) : 0),
                z + (alongX ? 0 : 2.f * static_cast<float>(i)));
    }
    // Puts the ball resting on a platform at (x, 0, z), rolling at `velocity`.
    void Put(float x, float z, engine::Vector3 velocity) {
        vozi::VoziController* v = Ball();
        v->transform()->SetPosition({x, 1, z});
        v->rb->velocity = velocity;
        v->rb->angularVelocity = {velocity.z / 0.5f, 0, -velocity.x / 0.5f};
        Spawner()->VoziContinueDir.clear();
    }
};

}  // namespace vozitest
