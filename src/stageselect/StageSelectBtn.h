#pragma once
// One level button of the stage-select screen. When the screen starts it works out its level from
// its place in its world, reads the level's state from saved progress and dresses itself; a press
// enters the level, explains why it cannot be entered, or offers to buy it with zombies.
//
// Levels 1 to 3 of a world open one after another as stars are earned; a world's fourth level and
// its endless level are bought with zombies once the player's stars in total reach the world's
// requirement.
#include <array>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ui.h"

namespace vozi {

class StageSelectBtn : public engine::Behaviour {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;
    using TextRef = engine::Ref<engine::Text>;
    using ImageRef = engine::Ref<engine::Image>;

    // Scene settings.
    std::string eyeGreen, eyeBlue, eyeYellow, eyePurple, eyeRed;  // sprite names
    ObjectRef AnnounceBg;
    ObjectRef UnlockDescView;
    TextRef UnlockRuzivosNumTxt;
    ObjectRef EndlessView;
    TextRef EndlessHighScoreTxt;
    ObjectRef EndlessCrownImg1, EndlessCrownImg2;
    ObjectRef NeedStarLvlView;
    TextRef NeesStarsLvlNumTxt;
    TextRef TitleTxt;
    TextRef AnnounceTxt;
    ImageRef EyeColor;
    ObjectRef Star1, Star2, Star3;  // a picture or a star glyph, each with a shadow
    ObjectRef LockIcon;
    int localLevelNum = 1;  // 1 to 4, or 1000 for the world's endless level

    // Indexed by world number; index 0 belongs to no world.
    static constexpr std::array<int, 5> LevelNeedStarNum{0, 7, 14, 21, 28};
    static constexpr std::array<int, 5> LevelUnlockRuzivoNum{0, 20, 30, 40, 40};
    static const std::array<engine::Color, 8> VoziColorArray;
    // The rank of the next level's button among the screen's main controls (below every overlay's).
    static constexpr int kNextLevelControl = 1;

    void Awake() override;
    void Start() override;
    std::string TypeName() const override { return "StageSelectBtn"; }

    bool CanUnlock();
    void RefreshLevelBtnLook();
    void Press();
    void PlayBlinkSound();
    void PlayTurnEyeSound();
    void SelectStage();
    // Run by the controller once it has taken the zombies.
    void Unlock();

    // Read-only views for tests and tools.
    const std::string& levelStatus() const { return LevelStatus; }

    // The level of the button at place `localLevelNum` of world `groupNum`.
    static int LevelOf(int groupNum, int localLevelNum);
    // The button's title: the world, " - ", then the place ("X" the fourth, "0" the endless level).
    static std::string Title(int groupNum, int localLevelNum);

private:
    int levelNum = 0;
    int GroupNum = 0;
    int hasPassedStar = -1;
    std::string LevelStatus;
    bool isEndless = false;
};

}  // namespace vozi
