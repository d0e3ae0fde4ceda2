#pragma once
// A short celebration on a level button the moment its level opens while the screen is up (bought
// with zombies, say): the button swells and settles, and a ring of stars bursts out of it and
// fades, in under a second. It watches what the button shows while its level is closed; drawing only.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace vozi::content {

class UnlockCelebration : public engine::Behaviour {
public:
    // Shown while the level is closed or still to be bought: the grey cover, the lock, the price.
    std::vector<engine::Ref<engine::GameObject>> covers;
    std::vector<engine::Ref<engine::Text>> sparks;  // hidden until the level opens
    float seconds = 0.8f;

    void LateUpdate() override;
    std::string TypeName() const override { return "UnlockCelebration"; }

private:
    int framesSeen_ = 0;
    bool wasClosed_ = false;
    float playing_ = -1;  // seconds into the celebration, or below 0 when none plays
};

}  // namespace vozi::content
