#pragma once
// The numbers of one attempt: score, zombies, lives, the checkpoint snapshot, and at the end the
// bonuses, the total, the high score and the zombie and ticket balances.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace vozi {

class ScoreManager : public engine::Behaviour {
public:
    static engine::Ref<ScoreManager> instance;

    int score = 0;
    int zombies = 0;
    int totalScore = 0;
    int lifeNum = 3;
    int lastCheckPointScore = 0;
    int lastCheckPointRuzivos = 0;
    int speedBonus = 0;
    int lifeBonus = 0;
    int levelNum = 0;
    bool isResume = false;  // continued after a game over: no life bonus for the rest of the scene

    void Awake() override;
    void Start() override;
    std::string TypeName() const override { return "ScoreManager"; }

    void incrementScore(int x);
    void incrementRuzivos(int x);
    void SetCheckPointRecord();
    void BackToCheckPointRecord();
    void ResetScore();
    void RecordScore(bool isGameFinish);

private:
    void RefreshScoreText();
    void RefreshRuzivosText();
};

}  // namespace vozi
