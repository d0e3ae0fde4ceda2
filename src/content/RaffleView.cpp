/*
 * Builds the raffle's widgets in code and ties them to the components that run them. One builder
 * makes a raffle button with its count badge. The other makes the whole overlay: a cover, the view
 * panel with header and two tabs, the draw cards, the ticket shop and one shared dialog. Building
 * runs from the outside in, because cards copy handles out of the dialog and the view, which must
 * be filled by then. Presses go from the controls to methods of the view, a card or the dialog,
 * while the caller's own labels and callbacks reach the view through the host struct.
 */
#include "content/RaffleView.h"

#include <utility>

#include "content/Clips.h"
#include "content/Palette.h"
#include "content/Widgets.h"
#include "raffle/HttpManager.h"
#include "raffle/RaffleDialogCover.h"
#include "raffle/RaffleItemView.h"
#include "raffle/RaffleView.h"

namespace vozi::content {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// Returns the button with its badge and count label so that the caller can keep them. The count is
// created with empty text, so a number appears only once something writes one. The click handler
// is moved into the button.
RaffleButtonParts BuildRaffleButton(const std::string& name, const std::string& badgeName,
                                    const std::string& countName, engine::Transform* parent,
                                    const RaffleButtonLook& look, std::function<void()> onClick) {
    GameObject* button = Widget(name, parent, look.pos, look.size);
    Picture(button, kPink, "raffle");
    Clickable(button, std::move(onClick));
    TableLabel("Txt", button->transform(), {0, 0}, look.size, look.fontSize, Color::White(), "free_gift",
               true);
    // These child paths are relative to the button and must match the names and nesting used in
    // this function: the count label sits under the badge, hence badgeName/countName. Renaming or
    // moving either child means changing the path too.
    if (look.withHideState) Vanish(button, "RaffleBtnHide", {"Txt", badgeName + "/" + countName}, 0.3f);
    Pulse(button, "RaffleBtnBlink");
    GameObject* badge =
        Widget(badgeName, button->transform(), look.badgePos, {look.badgeSize, look.badgeSize});
    Picture(badge, Color::Bytes(225, 30, 30));
    engine::Text* count = Label(countName, badge->transform(), {0, 0}, {look.badgeSize, look.badgeSize},
                                look.badgeFontSize, Color::White(), {}, true);
    return {button, badge, count};
}

namespace {

const Color kPanel = Color::Bytes(246, 248, 252);
const Color kSoft = Color::Bytes(110, 118, 140);
const Color kFire = Color::Bytes(255, 120, 40);
const Color kTrack = Color::Bytes(220, 226, 236);  // tab headers, the prize bar's groove, small controls

// Returns the object, not the image. Code that needs the image itself calls Picture directly, as
// the prize bar does.
GameObject* Box(const std::string& name, engine::Transform* parent, Vector2 pos, Vector2 size, Color color,
                const std::string& sprite = {}) {
    GameObject* g = Widget(name, parent, pos, size);
    Picture(g, color, sprite);
    return g;
}

// A control's operation with an argument, through a handle.
template <class T, class Fn>
std::function<void()> On(T* target, Fn fn) {
    // The handle is looked up again at each call and a null result skips the operation, so the
    // closure doesn't depend on the target outliving the control.
    return [ref = engine::Ref<T>(target), fn] {
        if (T* t = ref.get()) fn(*t);
    };
}

// One row of data per draw card. The type goes into the component and also serves as the suffix of
// the child names; title and prize are handed to TableLabel as keys, and y places the card within
// the first tab.
struct ItemLooks {
    const char* type;
    const char* field;  // the screen's field, and the item object's name
    const char* title;
    const char* prize;
    float y;
};

// Needs a view and dialog that BuildDialog has already been through, since their texts and
// pictures are copied from them here.
RaffleItemView* BuildItem(const ItemLooks& looks, engine::Transform* parent, RaffleView* view,
                          RaffleDialogCover* dialog) {
    const std::string kind = looks.type;
    // Adds the draw's type to a child's name, so "Title" on the hourly card becomes "Title_hour"
    // and the cards' children stay distinct.
    auto named = [&](const char* field) { return std::string(field) + "_" + kind; };
    GameObject* card = Box(looks.field, parent, {0, looks.y}, {620, 220}, Color::White());
    auto* item = card->AddComponent<RaffleItemView>();
    item->type = kind;
    engine::Transform* c = card->transform();
    TableLabel(named("Title"), c, {-110, 78}, {360, 44}, 32, kDark, looks.title, true);
    TableLabel(named("Prize"), c, {200, 78}, {200, 40}, 26, kGreen, looks.prize, true);
    // The two lines start beside their pictures and read from the left. The description may run
    // the card's width, over the button's column: the button sits lower, beside the entries line.
    item->RaffleItemDesc = Label(named("RaffleItemDesc"), c, {27.5f, 32}, {545, 40}, 22, kSoft);
    item->RaffleItemDesc->alignment = engine::TextAnchor::MiddleLeft;
    // Centred at -77.5 and 335 wide, this line runs from -245 to 90 and ends 10 short of the
    // button, whose left edge is at 100. Both lines start at -245, so changing a width means
    // moving the centre by half as much.
    item->EntriesNumTxt = Label(named("EntriesNumTxt"), c, {-77.5f, -10}, {335, 40}, 26, kDark);
    item->EntriesNumTxt->alignment = engine::TextAnchor::MiddleLeft;
    item->RaffleWinnerTxt = Label(named("RaffleWinnerTxt"), c, {0, -70}, {600, 56}, 38, kGreen, {}, true);
    // Each text line gets a ticket and a fire picture on the same centre. All four are handed to
    // the item component, and nothing here chooses between them.
    item->TicketImg1 = Box(named("TicketImg1"), c, {-280, 32}, {40, 29}, kPink, "ticket");
    item->TicketImg2 = Box(named("TicketImg2"), c, {-280, -10}, {40, 29}, kPink, "ticket");
    item->FireImg1 = Box(named("FireImg1"), c, {-280, 32}, {27, 36}, kFire, "fire");
    item->FireImg2 = Box(named("FireImg2"), c, {-280, -10}, {27, 36}, kFire, "fire");
    GameObject* btn = ButtonWidget(named("ItemViewBtn"), c, {200, -45}, {200, 80}, kGreen,
                                   Call(item, &RaffleItemView::ClickBtn));
    Picture(btn, kGreen, "store");
    item->RaffleItemBtnTxt =
        Label(named("RaffleItemBtnTxt"), btn->transform(), {0, 0}, {200, 80}, 28, Color::White(), {}, true);
    item->ItemViewBtn = btn;
    // Every card receives the same dialog objects, so text written through one card replaces what
    // another wrote. The two pictures come from the view because BuildDialog stores them there.
    item->RaffleDialogCover = dialog->gameObject();
    item->RaffleDialogTxt = dialog->RaffleDialogTxt;
    item->RaffleDialogBtnTxt = dialog->RaffleDialogBtnTxt;
    item->RaffleDialogCoinImg = view->RaffleDialogCoinImg;
    item->RaffleDialogTicketImg = view->RaffleDialogTicketImg;
    item->RaffleView = view->gameObject();
    return item;
}

// The shared dialog over the screen: a coin or ticket picture, the message and one button.
RaffleDialogCover* BuildDialog(engine::Transform* parent, RaffleView* view) {
    GameObject* dialogObj = DimCover("RaffleDialogCover", parent, {});
    auto* dialog = dialogObj->AddComponent<RaffleDialogCover>();
    GameObject* box = Box("RaffleDialogBox", dialogObj->transform(), {0, 0}, {560, 480}, kDialog);
    // The empty handler gives the box a press target of its own that does nothing.
    Clickable(box, {});
    engine::Transform* b = box->transform();
    // The coin and the ticket share one centre above the message. Both are stored as game objects,
    // though the coin is a text glyph and the ticket an image.
    view->RaffleDialogCoinImg = Glyph("RaffleDialogCoinImg", b, {0, 150}, 120, "\u25CF", kGold)->gameObject();
    view->RaffleDialogTicketImg = Box("RaffleDialogTicketImg", b, {0, 150}, {130, 94}, kPink, "ticket");
    // The dialog and the view hold the same label, so either can set the message. The button's
    // caption below is shared in the same way.
    dialog->RaffleDialogTxt = view->RaffleDialogTxt =
        Label("RaffleDialogTxt", b, {0, 10}, {480, 150}, 32, kDark);  // 40 of room at either side
    GameObject* btn = ButtonWidget("RaffleDialogBtn", b, {0, -170}, {300, 90}, kGreen,
                                   Call(dialog, &RaffleDialogCover::ClickDialogBtn));
    Picture(btn, kGreen, "store");
    dialog->RaffleDialogBtnTxt = view->RaffleDialogBtnTxt =
        Label("RaffleDialogBtnTxt", btn->transform(), {0, 0}, {300, 90}, 32, Color::White(), {}, true);
    // Closes through HideDialog, apart from the main button's ClickDialogBtn. At 240, 200 with a
    // size of 60 it ends 10 inside the box's top and right edges.
    GameObject* close = ButtonWidget("RaffleDialogClose", b, {240, 200}, {60, 60}, kTrack,
                                     Call(dialog, &RaffleDialogCover::HideDialog));
    Label("Txt", close->transform(), {0, 0}, {60, 60}, 34, kDark, "\u2715", true);
    dialog->RaffleView = view->gameObject();
    view->RaffleDialogCover = dialogObj;
    return dialog;
}

}  // namespace

RaffleOverlayParts BuildRaffleOverlay(engine::Transform* canvas, const RaffleHost& host) {
    GameObject* cover = DimCover("RaffleViewCover", canvas, {});  // takes every press while it is up
    GameObject::Create("HttpManager", cover->transform())
        ->AddComponent<HttpManager>();  // the scene's winner client

    GameObject* viewObj = Box("RaffleView", cover->transform(), {0, -10}, {680, 1140}, kPanel);
    auto* view = viewObj->AddComponent<RaffleView>();
    engine::Transform* v = viewObj->transform();
    // The host is read only during this call. Its labels and callbacks are assigned to the view
    // one by one, and no reference to the struct is kept.
    view->RaffleViewCover = cover;
    view->RaffleIntroCover = host.introCover;
    view->MenuCoinsNumTxt = host.menuCoins;
    view->RaffleBtnTicketsNumTxt1 = host.btnTickets1;
    view->RaffleBtnTicketsNumTxt2 = host.btnTickets2;
    view->RedLabel1 = host.redLabel1;
    view->RedLabel2 = host.redLabel2;
    view->hideStageSelectPopViews = host.hideStageSelectPopViews;
    view->cancelGameCountDown = host.cancelGameCountDown;

    // Header: title, close, the player's id, tickets and coins, the prize total.
    TableLabel("RaffleTitle", v, {0, 520}, {560, 60}, 42, kDark, "raffle_title", true);
    GameObject* close = ButtonWidget("RaffleCloseBtn", v, {290, 520}, {70, 70}, kTrack,
                                     Call(view, &RaffleView::ClickCloseBtn));
    Label("Txt", close->transform(), {0, 0}, {70, 70}, 40, kDark, "\u2715", true);
    // Without showsRaffleId the field is not assigned here, so code using the id label has to
    // allow for its absence.
    if (host.showsRaffleId)
        view->RaffleIdTxt = Label("RaffleIdTxt", v, {0, 462}, {600, 44}, 30, kSoft, {}, true);
    Box("TicketIcon", v, {-250, 405}, {52, 38}, kPink, "ticket");
    view->RaffleTicketsNumTxt = Label("RaffleTicketsNumTxt", v, {-170, 405}, {110, 50}, 36, kDark, {}, true);
    TableLabel("TicketsCaption", v, {-170, 372}, {160, 30}, 20, kSoft, "tickets");
    Glyph("CoinIcon", v, {60, 405}, 50, "\u25CF", kGold);
    view->RaffleCoinsNumTxt = Label("RaffleCoinsNumTxt", v, {150, 405}, {130, 50}, 36, kDark, {}, true);
    TableLabel("CoinsCaption", v, {150, 372}, {160, 30}, 20, kSoft, "coins");
    TableLabel("TotalCaption", v, {-170, 318}, {260, 40}, 26, kSoft, "raffle_total_prize");
    view->TotalMoneyTxt = Label("TotalMoneyTxt", v, {-170, 282}, {260, 44}, 36, kGreen, {}, true);
    Box("TotalMoneyBg", v, {150, 300}, {300, 28}, kTrack);
    // Has the same position and size as the groove made just before it, so that a full bar covers
    // the groove exactly. The fill amount is not set here.
    engine::Image* bar = Picture(Widget("TotalMoneyProcess", v, {150, 300}, {300, 28}), kGreen);
    bar->filled = true;
    view->TotalMoneyProcess = bar;

    // Tabs.
    GameObject* tab1 = ButtonWidget("TabBg1", v, {-160, 215}, {300, 70}, kTrack,
                                    On(view, [](RaffleView& r) { r.ClickTab(1); }));
    TableLabel("Txt", tab1->transform(), {0, 0}, {300, 70}, 32, kDark, "raffle_tab_draws", true);
    GameObject* tab2 = ButtonWidget("TabBg2", v, {160, 215}, {300, 70}, kTrack,
                                    On(view, [](RaffleView& r) { r.ClickTab(2); }));
    TableLabel("Txt", tab2->transform(), {0, 0}, {300, 70}, 32, kDark, "raffle_tab_shop", true);
    view->TabBg1 = tab1->GetComponent<engine::Image>();
    view->TabBg2 = tab2->GetComponent<engine::Image>();
    // Both contents take the same rectangle. Its top edge is -160 + 340 = 180, exactly the bottom
    // edge of the tabs at 215 - 35.
    GameObject* content1 = Widget("TabContent1", v, {0, -160}, {660, 680});
    GameObject* content2 = Widget("TabContent2", v, {0, -160}, {660, 680});
    view->TabContent1 = content1;
    view->TabContent2 = content2;

    // The draws: the new-user draw alone, or the hourly and daily draws one above the other. The
    // dialog lies over them, made first so that they can point at it.
    RaffleDialogCover* dialog = BuildDialog(v, view);
    // The new-user and hourly cards share y 200 because they are alternatives. Cards are 220 high,
    // so the hourly one spans 90 to 310 and the daily one -150 to 70, leaving a gap of 20.
    const ItemLooks items[] = {
        {"newUser", "NewUserRaffleItemView", "raffle_new_user_title", "raffle_new_user_prize", 200},
        {"hour", "HourRaffleItemView", "raffle_hour_title", "raffle_hour_prize", 200},
        {"day", "DayRaffleItemView", "raffle_day_title", "raffle_day_prize", -40},
    };
    // Runs parallel to items and entries: index 1 is the hourly draw in all three. Reordering or
    // adding a draw means changing each array and the loop's bound together.
    engine::Ref<GameObject>* slots[] = {&view->NewUserRaffleItemView, &view->HourRaffleItemView,
                                        &view->DayRaffleItemView};
    engine::Ref<engine::Text>* entries[] = {&dialog->NewUserEntriesNumTxt, &dialog->HourlyEntriesNumTxt,
                                            &dialog->DailyEntriesNumTxt};
    // Cards need the dialog and the dialog needs the cards' entries labels, so the dialog is made
    // first and its labels are filled in here.
    for (int i = 0; i < 3; ++i) {
        RaffleItemView* item = BuildItem(items[i], content1->transform(), view, dialog);
        *slots[i] = item->gameObject();
        *entries[i] = item->EntriesNumTxt;
    }

    // The shop: four offers of tickets for zombies.
    TableLabel("ShopTitle", content2->transform(), {0, 290}, {600, 50}, 34, kDark, "shop_title", true);
    for (int i = 0; i < RaffleView::kOffers; ++i) {
        // Two columns and two rows: offers 0 and 1 sit at y 110, 2 and 3 at y -150, with even
        // indexes on the left. An index of 4 or more would land on the bottom row again, so the
        // grid holds four.
        const Vector2 at{i % 2 == 0 ? -155.f : 155.f, i < 2 ? 110.f : -150.f};
        // The index is captured by value, so each button keeps its own offer number after the loop
        // moves on.
        GameObject* offer =
            ButtonWidget("ShopOffer" + std::to_string(i), content2->transform(), at, {290, 230},
                         Color::White(), On(view, [i](RaffleView& r) { r.ShowBuyDialog(i); }));
        Box("Ticket", offer->transform(), {-50, 50}, {70, 50}, kPink, "ticket");
        // The ticket count and the price below are read from the view once, while building; these
        // labels are not kept in any field for later updates.
        Label("Tickets", offer->transform(), {40, 50}, {120, 60}, 44, kDark,
              "x" + std::to_string(view->productTickets(i)), true);
        GameObject* price = Box("Price", offer->transform(), {0, -60}, {220, 70}, kGold, "store");
        Label("Txt", price->transform(), {0, 0}, {220, 70}, 32, kDark,
              "\u25CF " + std::to_string(view->productPrice(i)), true);
    }
    // The dialog starts hidden. This is the only active state set here; the cover keeps the one
    // DimCover gave it.
    dialog->gameObject()->SetActive(false);
    // The last value is the view's ClickRaffleBtn bound to this view, for the caller to attach to
    // its own control.
    return {cover, viewObj, view, Call(view, &RaffleView::ClickRaffleBtn)};
}

}  // namespace vozi::content
