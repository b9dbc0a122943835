// The shipped menu's shop: its grid, buying in each currency or being told
// why not, the tint of what is equipped, potions by quantity, and a
// purchase still there when the store is opened again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/Template.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoreModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Pointers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/items/BottleBuyHandler.h"
#include "game/items/EquipmentPreset.h"
#include "game/items/Item.h"
#include "game/items/ScrollShop.h"
#include "game/items/ShopManager.h"
#include "game/items/SlotItemReferenceHolder.h"
#include "game/levels/MainMenu.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/TempDir.h"

namespace {

class Shop : public ink::test::SceneFixture {
protected:
    Shop() {
        auto owned = ink::SqliteStore::open(dir.path());
        store = owned.get();
        engine().addModule(std::make_unique<ink::StoreModule>(std::move(owned)));
    }
    // The menu, with its shop screen opened as its button would.
    void open(bool show = true) {
        std::string error;
        ASSERT_TRUE(engine().loadSceneNow("Menu", &error)) << error;
        frames(1);
        shop = ShopManager::instance.get();
        ASSERT_NE(shop, nullptr);
        if (show) showScreen();
    }
    void showScreen() {
        scene().find("Menu")->get<MainMenu>()->ChangeState("Shop");
        frames(2);
        ASSERT_TRUE(shop->gridItems->activeInHierarchy());
    }
    SlotItemReferenceHolder& slot(const char* item) {
        SlotItemReferenceHolder* s = shop->slotOf(engine().library().load<Item>(item));
        EXPECT_NE(s, nullptr) << item;
        return *s;
    }
    Item& item(const char* name) { return *engine().library().load<Item>(name); }
    // More items than the shelf's height holds: the shipped ones and a row
    // of plain ones of a high level after them.
    void overfill() {
        for (int i = 0; i < ShopManager::kSlotsPerRow; ++i) {
            auto extra = std::make_unique<Item>();
            extra->titleName = "Extra " + std::to_string(i);
            extra->price = 5;
            extra->requiredLevel = 99;
            shop->items.push_back(extra.get());
            extras.push_back(std::move(extra));
        }
        shop->GenerateItems();
        shop->UpdateAllSlots();
        frames(1);
    }
    std::vector<std::unique_ptr<Item>> extras;
    void buy(const char* name) { slot(name).button->click(); }
    std::string said(const char* name) { return slot(name).message->text; }
    bool buyShown(const char* name) { return slot(name).button->object().activeSelf(); }
    bool glows(const char* name) { return slot(name).object().findChild("Glow")->activeSelf(); }
    ink::Color tint(const char* name) { return slot(name).GetImageSlot()->color; }

    ink::test::TempDir dir;
    ink::SqliteStore* store = nullptr;
    ShopManager* shop = nullptr;
};

TEST_F(Shop, TheGridIsOrderedByLevelFiveToARowWithFillers) {
    open();
    ink::Object* grid = shop->gridItems.get();
    const std::size_t items = shop->slots.size();
    ASSERT_GT(items, 5u);
    // Rounds up to whole rows: 6 items give (6 + 4) / 5 = 2. The loop below expects five children
    // in the last row as well, so fillers take the places without an item.
    const std::size_t rows = (items + 4) / 5;
    ASSERT_EQ(grid->childCount(), rows);
    for (std::size_t r = 0; r < rows; ++r) EXPECT_EQ(grid->child(r)->childCount(), 5u) << "row " << r;
    // Compares neighbours, starting from the second slot; items of equal level may stand in either
    // order.
    for (std::size_t i = 1; i < items; ++i)
        EXPECT_LE(shop->slots[i - 1].first->requiredLevel, shop->slots[i].first->requiredLevel);
    // Each slot shows its own item.
    for (const auto& [i, s] : shop->slots) EXPECT_EQ(s->titleName->text, i->titleName);

    EXPECT_TRUE(item("Sword").unlocked) << "the free weapon is bought by the grid";
    // The fields are unlocked, level, experience and stage, so a weapon just obtained starts at
    // level 1 with no experience in stage 1.
    EXPECT_EQ(store->getString("Sword"), "True;1;0;1");
    EXPECT_FALSE(buyShown("Sword"));
    EXPECT_TRUE(slot("Sword").weaponProgress->activeSelf());
    EXPECT_TRUE(glows("Sword"));
    EXPECT_EQ(tint("Sword"), shop->colorSelect);
    EXPECT_EQ(shop->txtCoins->text, "0");
}

TEST_F(Shop, APurchaseSaysWhyNotUntilItCanBeMadeThenEquips) {
    open();
    store->setInt("coins", 60);
    store->setInt("fearters", 3);
    // Level 1 throughout: the level an item is meant for only orders the
    // grid; the money alone decides.
    ASSERT_EQ(store->getInt("level", 1), 1);
    for (const auto& [name, why] : {std::pair{"Shovel", "Not enough coins"}, std::pair{"Stave", "Not enough fearters"},
                                    std::pair{"Cudgel", "Not enough fearters"}}) {
        buy(name);
        EXPECT_EQ(said(name), why);
        EXPECT_FALSE(item(name).unlocked);
    }
    EXPECT_EQ(store->getInt("coins", -1), 60) << "nothing was paid";

    // Exactly the Shovel's price, at level 1.
    ASSERT_EQ(item("Shovel").price, 80);
    ASSERT_GT(item("Shovel").requiredLevel, 1);
    store->setInt("coins", 80);
    buy("Shovel");
    EXPECT_EQ(said("Shovel"), "");
    EXPECT_TRUE(item("Shovel").unlocked);
    EXPECT_EQ(store->getInt("coins", -1), 0);
    EXPECT_EQ(shop->txtCoins->text, "0") << "the balance label follows";
    EXPECT_EQ(static_cast<Item*>(shop->equipment->weapon), &item("Shovel"));
    EXPECT_FALSE(buyShown("Shovel"));
    EXPECT_FALSE(slot("Shovel").price->object().activeSelf()) << "a weapon owned shows no price";
    EXPECT_FALSE(slot("Shovel").iconCurrency->object().activeSelf());
    // The tint and the glow move to the new weapon, once.
    EXPECT_EQ(tint("Shovel"), shop->colorSelect);
    EXPECT_TRUE(glows("Shovel"));
    EXPECT_EQ(tint("Sword"), (ink::Color{1, 1, 1, 1}));
    EXPECT_FALSE(glows("Sword"));

    // Back to the sword by tapping its slot.
    slot("Sword").object().get<ink::Button>()->click();
    EXPECT_EQ(static_cast<Item*>(shop->equipment->weapon), &item("Sword"));
    EXPECT_EQ(store->getString("Equipment"), "Sword;null;null;");
    EXPECT_TRUE(glows("Sword"));
    EXPECT_FALSE(glows("Shovel"));
}

TEST_F(Shop, PotionsGoByTheSelectorsQuantity) {
    open(false);
    auto* elixir = dynamic_cast<Items::Bottle*>(&item("Elixir"));
    EXPECT_EQ(BottleBuyHandler::GetHandler(elixir), nullptr) << "the hidden screen's selector does not run";
    // The menu opens the screen; its selector then runs.
    showScreen();
    BottleBuyHandler* selector = BottleBuyHandler::GetHandler(elixir);
    ASSERT_NE(selector, nullptr);
    selector->SubBottle();
    EXPECT_EQ(selector->count, 1) << "never below one";
    for (int i = 0; i < 3; ++i) selector->AddBottle();
    EXPECT_EQ(slot("Elixir").price->text, "100") << "4 of 25";
    store->setInt("coins", 110);
    buy("Elixir");
    auto& potion = dynamic_cast<Items::Bottle&>(item("Elixir"));
    EXPECT_EQ(potion.count, 4);
    EXPECT_EQ(store->getInt("coins", -1), 10);
    EXPECT_EQ(selector->count, 1);
    EXPECT_EQ(slot("Elixir").price->text, "25");
    EXPECT_TRUE(buyShown("Elixir")) << "potions are bought again and again";
    EXPECT_TRUE(slot("Elixir").price->object().activeSelf()) << "and keep their price";
}

TEST_F(Shop, APurchaseIsOnDiskTheMomentItIsMade) {
    open();
    store->setInt("coins", 20);
    store->setInt("level", 1);
    buy("Shadow Thorns");
    ASSERT_TRUE(item("Shadow Thorns").unlocked);
    // A second look at the folder, as a restarted game would take, while
    // this one has not closed its store.
    std::string why;
    auto again = ink::SqliteStore::openReadOnly(dir.path(), &why);
    ASSERT_NE(again, nullptr) << why;
    EXPECT_EQ(again->getString("Shadow Thorns"), "True");
    EXPECT_EQ(again->getInt("coins", -1), 0);
    EXPECT_EQ(again->getString("Equipment"), "Sword;Shadow Thorns;null;");
}

}  // namespace

namespace {

TEST_F(Shop, TheScrollKnobFollowsTheFingerWithinItsTravelAndStaysWhenLetGo) {
    open();
    overfill();
    auto* knob = scene().find("Canvas/Shop Screen/Shelf/Scroll")->get<ScrollShop>();
    ASSERT_NE(knob, nullptr);
    auto* track = knob->object().get<ink::RectTransform>();
    const ink::Vec2 centre = track->screenPivot();
    ink::Vec2 local;
    ASSERT_TRUE(track->screenPointToLocal(centre, local)) << "the canvas has its scale";
    auto* knobRect = knob->object().child(0)->get<ink::RectTransform>();
    const float h = track->rect().height;
    struct Case {
        float up;  // screen pixels above the track's middle
        float want;
    } cases[] = {{0, 0}, {100000, 1}, {-100000, -1}};
    for (const Case& c : cases) {
        knob->onPointerDown({{centre.x, centre.y + c.up}, 0, centre});
        EXPECT_FLOAT_EQ(knob->inputVector.y, c.want) << c.up;
        EXPECT_FLOAT_EQ(knobRect->anchoredPosition.y, c.want * h * knob->bro / knob->kScroll) << c.up;
    }
    knob->onPointerUp({centre, 0, centre});
    EXPECT_EQ(knob->inputVector, (ink::Vec2{0, 0}));
    EXPECT_FLOAT_EQ(knobRect->anchoredPosition.y, -h * knob->bro / knob->kScroll) << "the knob stays";
}

// Whether a slot's title is drawn (a row out of view draws nothing).
bool drawn(const SlotItemReferenceHolder& s) { return s.titleName->isActiveAndEnabled(); }

TEST_F(Shop, TheGridScrollsByRowsWithTheKnobAndByDraggingAndShowsTheKnobOnlyWhenItMust) {
    ink::RectTransform::fitCanvasToScreen(1920, 1080);
    open();
    ink::Object* knobObject = shop->scrollKnob->object().parent()->findChild("Scroll");
    EXPECT_EQ(shop->rowCount(), shop->rowsInView()) << "the shipped items fit";
    EXPECT_FALSE(knobObject->activeSelf()) << "a knob that could scroll nothing is not shown";

    overfill();
    ASSERT_EQ(shop->rowCount(), 3);
    ASSERT_EQ(shop->rowsInView(), 2);
    EXPECT_TRUE(knobObject->activeSelf());
    SlotItemReferenceHolder& extra = *shop->slots.back().second;
    SlotItemReferenceHolder& elixir = slot("Elixir");
    EXPECT_TRUE(drawn(elixir));
    EXPECT_FALSE(drawn(extra));
    EXPECT_FALSE(extra.button->isActiveAndEnabled()) << "a hidden row takes no presses";
    BottleBuyHandler* selector = BottleBuyHandler::GetHandler(dynamic_cast<Items::Bottle*>(&item("Elixir")));
    ASSERT_NE(selector, nullptr);
    selector->AddBottle();

    // The knob held at its lower end turns the rows until the last is in
    // view, and no further.
    ScrollShop* knob = shop->scrollKnob.get();
    const ink::Vec2 centre = knob->object().get<ink::RectTransform>()->screenPivot();
    knob->onPointerDown({{centre.x, centre.y - 100000}, 0, centre});
    seconds(2);
    knob->onPointerUp({centre, 0, centre});
    EXPECT_EQ(shop->firstRow(), 1);
    EXPECT_FALSE(drawn(elixir));
    EXPECT_TRUE(drawn(extra));

    // A finger on a slot dragged down a row brings the first row back and
    // clicks nothing it started on.
    store->setInt("coins", 1000);
    ink::Object& onSlot = extra.object();
    const ink::Vec2 from = onSlot.get<ink::RectTransform>()->canvasRect().center() * ink::RectTransform::canvasScale;
    const float row = shop->rowItems->root().get<ink::RectTransform>()->sizeDelta.y * ink::RectTransform::canvasScale;
    ink::Pointers::down({from, 0, {}});
    for (int step = 1; step <= 10; ++step) ink::Pointers::move({from - ink::Vec2{0, row * step / 10.0f}, 0, {}});
    ink::Pointers::up({from - ink::Vec2{0, row}, 0, {}});
    EXPECT_EQ(shop->firstRow(), 0);
    EXPECT_TRUE(drawn(elixir));
    EXPECT_FALSE(extra.item->unlocked) << "the drag bought nothing";
    EXPECT_EQ(store->getInt("coins", -1), 1000);
    EXPECT_EQ(BottleBuyHandler::GetHandler(dynamic_cast<Items::Bottle*>(&item("Elixir"))), selector);
    EXPECT_EQ(selector->count, 2) << "the selector kept its count out of view";
}

}  // namespace

namespace {

// A finger on the shop as the player uses it: a press and release where
// the control is drawn.
TEST_F(Shop, TappingBuyOnASpellBuysAndEquipsItAndTheSlotUnderneathHearsNothing) {
    ink::RectTransform::fitCanvasToScreen(1920, 1080);
    open();
    store->setInt("coins", 100);
    ink::Object& buyButton = slot("Shadow Thorns").button->object();
    const ink::Vec2 p = buyButton.get<ink::RectTransform>()->canvasRect().center() * ink::RectTransform::canvasScale;
    ink::Pointers::down({p, 0, {}});
    frames(1);
    ink::Pointers::up({p, 0, {}});
    frames(2);
    EXPECT_TRUE(item("Shadow Thorns").unlocked);
    EXPECT_EQ(static_cast<Item*>(shop->equipment->spell_1), &item("Shadow Thorns"));
    EXPECT_EQ(store->getString("Equipment"), "Sword;Shadow Thorns;null;");
    EXPECT_FALSE(slot("Shadow Thorns").price->object().activeSelf()) << "a spell owned shows no price";
}

}  // namespace
