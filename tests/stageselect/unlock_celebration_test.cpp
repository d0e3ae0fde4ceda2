// A level button celebrates the moment its level opens on the screen: it swells and settles and a
// ring of stars bursts out of it and fades; a button that stays as it is does nothing.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "scenarios/StageWorld.h"

namespace {

engine::GameObject* Spark(engine::GameObject* button, int i) {
    engine::Transform* t = button->transform()->Find("UnlockSpark" + std::to_string(i));
    return t ? t->gameObject() : nullptr;
}

}  // namespace

TEST(UnlockCelebrationTest, AButtonWhoseLevelOpensSwellsAndThrowsStarsThenSettles) {
    scenarios::StageWorld w;
    w.Frames(5);
    vozi::StageSelectBtn* opening = w.Btn(2);  // closed on empty progress
    vozi::StageSelectBtn* staying = w.Btn(3);
    ASSERT_NE(opening, nullptr);
    ASSERT_NE(staying, nullptr);
    ASSERT_TRUE(opening->AnnounceBg->activeSelf());
    engine::GameObject* button = opening->gameObject();
    ASSERT_NE(Spark(button, 0), nullptr);
    EXPECT_FALSE(Spark(button, 0)->activeSelf()) << "hidden until the level opens";

    // As the screen does when the level opens: the cover, the lock, the price and the stars needed go.
    for (engine::GameObject* g : {opening->AnnounceBg.get(), opening->LockIcon.get(),
                                  opening->UnlockDescView.get(), opening->NeedStarLvlView.get()})
        if (g) g->SetActive(false);
    w.Frames(12);  // 0.2 s
    EXPECT_GT(button->transform()->localScale().x, 1.05f);
    ASSERT_TRUE(Spark(button, 0)->activeSelf());
    EXPECT_GT(Spark(button, 0)->transform()->localPosition().x, 30.f) << "thrown out of the button";
    EXPECT_EQ(staying->gameObject()->transform()->localScale().x, 1.f);

    w.Frames(60);  // 1 s more: over
    EXPECT_EQ(button->transform()->localScale().x, 1.f);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(Spark(button, i)->activeSelf()) << i;
    EXPECT_EQ(staying->gameObject()->transform()->localScale().x, 1.f);
    EXPECT_FALSE(Spark(staying->gameObject(), 0)->activeSelf());
}
