// Texts measured as the window draws them (the window's font, one canvas unit a pixel): long
// numbers stay on their cards and clear of their icons, hint lines inside their bubbles, and the
// bubbles inside the canvas, on a phone-sized screen as on any other (the canvas is fitted whole).
#ifdef VOZI_HAS_DESKTOP
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "platform/desktop/GlRenderer.h"
#include "scenarios/RaffleWorld.h"
#include "scenarios/StageWorld.h"
#include "stageselect/StageSelectBtn.h"
#include "stageselect/StageSelectController.h"
#include "ui/LocalizationManager.h"

namespace {

using engine::Rect;
using scenarios::StageWorld;

// The widest line of a label, in canvas units, as the window's font draws it at the label's size.
class Ruler {
public:
    Ruler() {
        if (TTF_WasInit() == 0 && TTF_Init() != 0) return;
        path_ = vozi::platform::DefaultFontPath();
    }
    bool ok() const { return !path_.empty(); }
    int Width(const engine::Text& t) const {
        TTF_Font* font = TTF_OpenFont(path_.c_str(), t.fontSize);
        if (!font) return -1;
        TTF_SetFontStyle(font, t.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        int widest = 0;
        std::stringstream lines(t.text);
        for (std::string line; std::getline(lines, line);) {
            int w = 0, h = 0;
            if (TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
        }
        TTF_CloseFont(font);
        return widest;
    }

private:
    std::string path_;
};

Rect RectOf(engine::GameObject* g) { return g->GetComponent<engine::RectTransform>()->WorldRect(); }
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
// What a label's text covers across: its width as drawn, placed in the label's rect as the window
// places it (left, middle or right).
Rect Drawn(engine::Text* t, const Ruler& ruler) {
    const Rect r = RectOf(t->gameObject());
    const float w = static_cast<float>(ruler.Width(*t));
    const int col = static_cast<int>(t->alignment) % 3;
    const float x = col == 0 ? r.x : (col == 1 ? r.x + (r.width - w) / 2 : r.x + r.width - w);
    return {x, r.y, w, r.height};
}
bool Inside(const Rect& outer, const Rect& inner) {
    return outer.x <= inner.x && outer.x + outer.width >= inner.x + inner.width;
}

TEST(TextFitTest, LongNumbersStayOnTheirCardsAndClearOfTheirIcons) {
    Ruler ruler;
    ASSERT_TRUE(ruler.ok());
    for (const int zombies : {0, 20, 12345, 1234567, 99999999}) {
        SCOPED_TRACE(zombies);
        StageWorld w({{"zombiesNum", zombies}, {"levelPassStar1000", 4}, {"highScore1000", zombies}});
        w.Frames(2);
        vozi::StageSelectController* c = w.C();
        engine::Text* count = c->RuzivosNumTxt.get();
        ASSERT_EQ(count->text, std::to_string(zombies));
        const Rect card = RectOf(engine::GameObject::Find("RuzivoView"));
        const Rect icon =
            Drawn(engine::GameObject::FindByPath("RuzivoView/Icon")->GetComponent<engine::Text>(), ruler);
        const Rect number = Drawn(count, ruler);
        EXPECT_TRUE(Inside(RectOf(count->gameObject()), number)) << number.width;
        EXPECT_TRUE(Inside(card, number));
        EXPECT_FALSE(Overlap(number, icon)) << number.x << " " << icon.x + icon.width;

        vozi::StageSelectBtn* endless = w.Btn(1000);
        ASSERT_NE(endless, nullptr);
        engine::Text* best = endless->EndlessHighScoreTxt.get();
        ASSERT_EQ(best->text, std::to_string(zombies));
        const Rect score = Drawn(best, ruler);
        EXPECT_TRUE(Inside(RectOf(best->gameObject()), score)) << score.width;
        const Rect crown = Drawn(endless->EndlessCrownImg2->GetComponent<engine::Text>(), ruler);
        EXPECT_FALSE(Overlap(score, crown)) << score.x << " " << crown.x + crown.width;
    }
}

// The first visit's hints, one after another: each line inside its bubble with room at the sides,
// and each bubble inside the canvas with room at its edges.
TEST(TextFitTest, TheFirstVisitsHintsFitTheirBubblesAndTheCanvas) {
    Ruler ruler;
    ASSERT_TRUE(ruler.ok());
    StageWorld w({}, {}, true);
    vozi::StageSelectController* c = w.C();
    const Rect canvas{0, 0, engine::Canvas::kReferenceWidth, engine::Canvas::kReferenceHeight};
    for (auto* hint : {&c->HintEnergy, &c->HintStar, &c->HintRuzivo, &c->HintRaffle, &c->HintGetEnergy}) {
        engine::GameObject* bubble = hint->get();
        SCOPED_TRACE(bubble->name);
        bubble->SetActive(true);
        w.Frames(1);
        auto* txt = bubble->transform()->Find("Txt")->gameObject()->GetComponent<engine::Text>();
        if (bubble == c->HintGetEnergy.get()) txt->text = "Need more energy?\nTap here to get more.";
        ASSERT_FALSE(txt->text.empty());
        const Rect b = RectOf(bubble);
        const Rect lines = Drawn(txt, ruler);
        EXPECT_GE(lines.x, b.x + 12) << lines.width << " of " << b.width;
        EXPECT_LE(lines.x + lines.width, b.x + b.width - 12) << lines.width << " of " << b.width;
        EXPECT_GE(b.x, canvas.x + 8);
        EXPECT_LE(b.x + b.width, canvas.x + canvas.width - 8);
        bubble->SetActive(false);
    }
}

// Every message of the raffle's dialog, with the longest numbers it can hold, keeps room at the
// sides of the dialog's box.
TEST(TextFitTest, TheRaffleDialogsMessagesKeepRoomAtTheSides) {
    Ruler ruler;
    ASSERT_TRUE(ruler.ok());
    scenarios::RaffleWorld w;
    ASSERT_TRUE(w.OpenRaffle());
    engine::Text* message = w.View()->RaffleDialogTxt.get();
    ASSERT_NE(message, nullptr);
    const Rect box = RectOf(message->transform()->parent()->gameObject());
    for (const char* key :
         {"raffle_confirm_to_enter", "raffle_coin_instead", "raffle_not_enough", "raffle_please_wait",
          "raffle_dialog_get_reward", "raffle_enter_completed", "shop_buy_ask", "shop_buy_not_enough"}) {
        SCOPED_TRACE(key);
        std::string text = vozi::LocalizationManager::GetInstance().GetValue(key);
        for (const auto& [mark, value] : {std::pair<std::string, std::string>{"XXX", "350"}, {"ZZZ", "10"}})
            for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
                text.replace(at, mark.size(), value);
        message->text = text;
        const Rect lines = Drawn(message, ruler);
        EXPECT_GE(lines.x, box.x + 30) << lines.width << " of " << box.width;
        EXPECT_LE(lines.x + lines.width, box.x + box.width - 30) << lines.width << " of " << box.width;
    }
}

}  // namespace
#endif
