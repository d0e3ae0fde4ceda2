#pragma once
// The level's star. It shows only when it can still be earned, that is at a speed level higher than
// the stars already earned on the level, in the look of the star it would be (first, second,
// third); taking it records the star, raises the level's next start speed and flies the star away.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/Renderer.h"

namespace vozi {

class StarController : public engine::Behaviour {
public:
    static constexpr int kMaxStars = 3;
    static constexpr float kFlightSeconds = 5.f;  // the taken star flies this long before it is removed

    engine::Ref<engine::GameObject> StarSurface;  // the visible face, recoloured by the star's number
    engine::Ref<engine::GameObject> Star;         // the body that flies away when taken
    engine::Material Speed1, Speed2, Speed3;      // faces of the first, second and third star
    int voziSpeedLevel = 0;                       // "voziSpeedLevel" read when the star starts
    int starNum = 0;                              // stars already earned on this level
    int levelNum = 0;                             // "levelNum" read when the star starts

    StarController();

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    std::string TypeName() const override { return "StarController"; }

    // Removes the flying body and the star itself.
    void DestroyStar();
};

}  // namespace vozi
