/*
 * Builds the shop's grid from the item list and keeps it in step with what is bought and equipped.
 * onCreate loads the records, then GenerateItems makes a slot for each item and fills slots, the
 * list through which later updates find an item's slot. Items call back through methods such as
 * UpdateAllSlots, which look the shop up in instance and return early when there is none. A
 * purchase goes from the buy button to tryBuy, which checks the balance, and on to the item's Buy,
 * which pays and saves. Scrolling changes only firstRow_ and lays the rows out again.
 */
#include "game/items/ShopManager.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Strings.h"
#include "engine/ui/Text.h"
#include "game/items/BottleBuyHandler.h"
#include "game/items/EquipmentPreset.h"
#include "game/items/HolderEquippedItems.h"
#include "game/items/Item.h"
#include "game/items/ProgressBarWeapon.h"
#include "game/items/ScrollShop.h"
#include "game/items/SlotItemReferenceHolder.h"
#include "game/items/UpgradeSystem.h"
#include "game/save/SaveController.h"

INK_COMPONENT(ShopManager) {
    c.field("equipment", &ShopManager::equipment);
    c.field("items", &ShopManager::items);
    c.field("gridItems", &ShopManager::gridItems);
    c.field("scrollKnob", &ShopManager::scrollKnob);
    c.field("rowItems", &ShopManager::rowItems);
    c.field("slotItem", &ShopManager::slotItem);
    c.field("slotItemEmpty", &ShopManager::slotItemEmpty);
    c.field("panelBuyBottle", &ShopManager::panelBuyBottle);
    c.field("weaponProgress", &ShopManager::weaponProgress);
    c.field("forUnknownIcon", &ShopManager::forUnknownIcon);
    c.field("txtCoins", &ShopManager::txtCoins);
    c.field("txtFearters", &ShopManager::txtFearters);
    c.field("txtYouLevel", &ShopManager::txtYouLevel);
    c.field("colorSelect", &ShopManager::colorSelect);
    c.field("iconsCurrency", &ShopManager::iconsCurrency);
}

namespace {
void setText(const ink::Ref<ink::Text>& label, std::string text) {
    if (ink::Text* t = label.get()) t->text = std::move(text);
}
// Words the label makes again when the language changes.
void setWords(const ink::Ref<ink::Text>& label, std::function<std::string()> words) {
    if (ink::Text* t = label.get()) t->setWords(std::move(words));
}
// An item's property line as the player reads it: the game's own line
// ("Damage:" and the number) with its caption in the language in use.
std::string shownProperty(const std::string& line) {
    // Cut after the last colon: "Damage:12.5" is looked up as "Damage:" and the number is added
    // unchanged. A line with no colon is looked up whole.
    const std::size_t colon = line.rfind(':');
    if (colon == std::string::npos) return ink::strings::shown(line);
    return ink::strings::shown(line.substr(0, colon + 1)) + line.substr(colon + 1);
}
void setActive(ink::Object* o, bool on) {
    if (o) o->setActive(on);
}
ink::Object* buttonObject(const SlotItemReferenceHolder& s) {
    ink::Button* b = s.button.get();
    return b ? &b->object() : nullptr;
}
constexpr ink::Color kWhite{1, 1, 1, 1};

// A bought weapon or spell is owned for good: no buy button and no price.
// A potion keeps both, being bought again and again.
void showBought(SlotItemReferenceHolder& slot, const Item& item) {
    if (dynamic_cast<const Items::Bottle*>(&item)) return;
    setActive(buttonObject(slot), false);
    if (ink::Text* price = slot.price.get()) setActive(&price->object(), false);
    if (ink::Image* currency = slot.iconCurrency.get()) setActive(&currency->object(), false);
    if (dynamic_cast<const Items::Weapon*>(&item)) setActive(slot.weaponProgress.get(), true);
}

// The interface has no layout groups: rows stack down from the grid's top,
// slots sit side by side across the row's middle, each by its template's
// own size.
void place(ink::Object& o, ink::Vec2 at) {
    if (auto* r = o.get<ink::RectTransform>()) r->anchoredPosition = at;
}
ink::Vec2 sizeOf(const ink::Object& o) {
    // An object without a RectTransform counts as having no size, so callers need no check of
    // their own.
    const auto* r = o.get<ink::RectTransform>();
    return r ? r->sizeDelta : ink::Vec2{0, 0};
}

// A row out of the grid's view: its images, labels and controls off, its
// objects as they are, so nothing of its state (a selector's count, a
// hidden buy button) changes by scrolling.
void showRow(ink::Object& o, bool shown) {
    for (const auto& c : o.components())
        if (dynamic_cast<ink::Image*>(c.get()) || dynamic_cast<ink::Text*>(c.get()) ||
            dynamic_cast<ink::PointerHandler*>(c.get()))
            c->setEnabled(shown);
    // The whole subtree is walked, since the labels and buttons sit on the slots below the row and
    // not on the row itself.
    for (std::size_t i = 0; i < o.childCount(); ++i) showRow(*o.child(i), shown);
}
}  // namespace

// The order matters. instance comes first because the static updates find the shop through it; the
// equipment is loaded against items whose records are already read; and the slots must exist
// before UpdateAllSlots can tint them.
void ShopManager::onCreate() {
    instance = ink::Ref<ShopManager>(this);
    SaveController::OnBalancesChanged(&ShopManager::UpdateCoins);
    if (items.empty()) items = Item::shipped(ink::library());
    // The records first: a free item bought by the grid must not be read
    // back as not bought.
    for (Item* item : items)
        if (item) item->LoadData();
    GenerateItems();
    if (equipment) SaveController::LoadEquipment(*equipment, items);
    UpdateAllSlots();
    UpdateCoins();
    setWords(txtYouLevel, [] { return ink::strings::shown("You Level: ") + std::to_string(UpgradeSystem::level()); });
}

int ShopManager::coins() { return SaveController::LoadCoins(); }
void ShopManager::setCoins(int value) { SaveController::SaveCoins(value); }
int ShopManager::fearters() { return SaveController::LoadFearters(); }
void ShopManager::setFearters(int value) { SaveController::SaveFearters(value); }

// Null when there is no shop or it has no preset; onPreset relies on this to drop a selection.
EquipmentPreset* ShopManager::GetEquipment() {
    ShopManager* shop = instance.get();
    return shop ? shop->equipment : nullptr;
}

const std::vector<Item*>* ShopManager::GetItems() {
    ShopManager* shop = instance.get();
    return shop ? &shop->items : nullptr;
}

// The balances are read from the save each time, so the labels hold no copy that could fall
// behind. onCreate registers this to run when a balance changes.
void ShopManager::UpdateCoins() {
    ShopManager* shop = instance.get();
    if (!shop) {
        ink::log::info("-=| Не выбран магазин, но если ты на карте, то похуй |=-");
        return;
    }
    setText(shop->txtCoins, std::to_string(SaveController::LoadCoins()));
    setText(shop->txtFearters, std::to_string(SaveController::LoadFearters()));
}

// Locked items are skipped and keep the look they were built with. For the others the slot's tint
// also serves as the memory of whether it was already shown as equipped, so colorSelect has to
// differ from white or the glow would start again on each update.
void ShopManager::UpdateAllSlots() {
    ShopManager* shop = instance.get();
    if (!shop) return;
    const EquipmentPreset* e = shop->equipment;
    for (const auto& [item, ref] : shop->slots) {
        SlotItemReferenceHolder* slot = ref.get();
        if (!item || !slot || !item->unlocked) continue;
        showBought(*slot, *item);
        const bool equipped = e && (item == e->weapon || item == e->spell_1 || item == e->spell_2);
        ink::Image* image = slot->GetImageSlot();
        if (equipped) {
            // Already tinted: no second glow.
            if (image && image->color == kWhite) {
                image->color = shop->colorSelect;
                slot->glow(true);
            }
        } else {
            // Resets the slot of an item that has just been replaced, since selecting another one
            // does not touch it directly.
            if (image) image->color = kWhite;
            slot->glow(false);
        }
    }
}

// A null item is harmless here: slots holds no null items, so slotOf finds nothing and the item is
// not dereferenced.
void ShopManager::UpdateViewSlotItem(Item* item) {
    ShopManager* shop = instance.get();
    SlotItemReferenceHolder* slot = shop ? shop->slotOf(item) : nullptr;
    if (!slot || !item->unlocked) return;
    showBought(*slot, *item);
}

// Changes the preset and saves it but does not repaint; the slots follow at the next
// UpdateAllSlots.
void ShopManager::SetWeapon(Items::Weapon* weapon) {
    ShopManager* shop = instance.get();
    if (!shop || !shop->equipment) return;
    shop->equipment->weapon = weapon;
    SaveController::SaveEquipment(*shop->equipment);
}

// Zero when the potion has no selector, which makes Bottle::Buy stop before it takes any coins.
int ShopManager::BottleQuantity(const Items::Bottle* bottle) {
    BottleBuyHandler* h = BottleBuyHandler::GetHandler(bottle);
    return h ? h->count : 0;
}

void ShopManager::ResetBottleQuantity(const Items::Bottle* bottle) {
    if (BottleBuyHandler* h = BottleBuyHandler::GetHandler(bottle)) h->Reset();
}

// A plain search in build order. GenerateItems also uses it to spot an item listed twice, so it
// has to work while slots is still being filled.
SlotItemReferenceHolder* ShopManager::slotOf(const Item* item) const {
    for (const auto& [i, slot] : slots)
        if (i == item) return slot.get();
    return nullptr;
}

// Centres the row on 0 for odd and even counts alike: three slots per row stand at -1, 0 and 1
// pitch, four at -1.5, -0.5, 0.5 and 1.5. The division is by 2.0f because an integer one would
// shift even rows by half a slot.
ink::Vec2 ShopManager::slotAt(int column, float width) {
    const float pitch = width + kSlotGap;
    return {(static_cast<float>(column) - (kSlotsPerRow - 1) / 2.0f) * pitch, 0};
}

void ShopManager::GenerateItems() {
    // A stable sort keeps items of the same required level in the order they were listed. Null
    // entries sort as level 0 and are skipped below.
    std::stable_sort(items.begin(), items.end(), [](const Item* a, const Item* b) {
        return (a ? a->requiredLevel : 0) < (b ? b->requiredLevel : 0);
    });
    ink::Object* grid = gridItems.get();
    ink::Scene* sc = scene();
    // Cleared before anything is built; left over from an earlier build, the old pairs would make
    // each item look like a duplicate.
    slots.clear();
    if (!grid || !sc || !slotItem) {
        ink::log::error("ShopManager on '" + object().path() + "': no grid or slot template to build the shop with");
        return;
    }
    // Gone from sight at once; the objects themselves at the frame's end.
    for (std::size_t i = 0; i < grid->childCount(); ++i) {
        // Hiding also takes the old rows out of liveRows, so the layout at the end counts only the
        // new ones.
        grid->child(i)->setActive(false);
        sc->destroy(*grid->child(i));
    }

    // Without a row template the slots are put straight into the grid.
    ink::Object* row = grid;
    int placed = 0;
    for (Item* item : items) {
        if (!item) continue;
        if (slotOf(item)) {
            ink::log::error(item->name() + " -------------- такой предмет уже существует !!!!!!!!!!!");
            continue;
        }
        // placed counts only slots really made, so null and repeated items leave no gap in a row.
        // A new row starts when placed is a multiple of kSlotsPerRow.
        if (placed % kSlotsPerRow == 0 && rowItems) row = &sc->instantiate(*rowItems, grid);
        ink::Object& slotObject = sc->instantiate(*slotItem, row);
        place(slotObject, slotAt(placed % kSlotsPerRow, sizeOf(slotObject).x));
        ++placed;
        auto* slot = slotObject.get<SlotItemReferenceHolder>();
        if (!slot) {
            ink::log::error("The shop's slot template has no SlotItemReferenceHolder");
            return;
        }
        slot->item = item;
        if (auto* potion = dynamic_cast<Items::Bottle*>(item); potion && panelBuyBottle) {
            if (auto* h = sc->instantiate(*panelBuyBottle, &slotObject).get<BottleBuyHandler>()) {
                // The handler gets its potion and slot before refreshView, which is called once
                // both are known.
                h->bottle = potion;
                h->sirh = slot;
                h->refreshView();
            }
        }
        if (auto* weapon = dynamic_cast<Items::Weapon*>(item); weapon && weaponProgress) {
            ink::Object& bar = sc->instantiate(*weaponProgress, &slotObject);
            if (auto* p = bar.get<ProgressBarWeapon>()) p->weapon = weapon;
            // The bar stays hidden until showBought turns it on for an owned weapon.
            bar.setActive(false);
            slot->weaponProgress = &bar;
        }
        if (item->titleName.empty()) {
            setText(slot->titleName, "unknown");
            ink::log::info("У предмета: " + item->name() + " нет названия");
        } else {
            setWords(slot->titleName, [item] { return ink::strings::shown(item->titleName); });
        }
        if (ink::Image* icon = slot->icon.get()) {
            // An icon equal to the default one counts as missing, so an item file that spells out
            // just the default values also gets forUnknownIcon.
            const bool none = item->iconItem == ItemIcon{};
            if (none) ink::log::info("У предмета: " + item->name() + " нет иконки");
            HolderEquippedItems::applyIcon(none ? forUnknownIcon : item->iconItem, *icon);
        }
        if (!dynamic_cast<Items::Bottle*>(item)) setText(slot->price, std::to_string(item->price));
        slot->SetIconCurrency(iconsCurrency[item->currency == Currency::Coins ? 0 : 1]);
        setWords(slot->property_1, [item] { return shownProperty(item->GetProperty_1()); });
        // A free item is unlocked and saved while the grid is built, with no payment and no
        // Select, so it is owned but not equipped by this.
        if (item->price == 0 && !item->unlocked) {
            item->unlocked = true;
            item->SaveData();
        }
        // The binding is the item's own: buy on the buy button, choose on
        // the slot.
        if (ink::Button* buy = slot->button.get())
            buy->clicked.push_back([shop = ink::Ref<ShopManager>(this), item] {
                // The shop is looked up again at the click, so a button that outlives it does
                // nothing.
                if (ShopManager* s = shop.get()) s->tryBuy(item);
            });
        // A tap on a locked item changes no equipment, because Item::Select checks the lock
        // itself.
        if (ink::Button* tap = slotObject.get<ink::Button>()) tap->clicked.push_back([item] { item->Select(); });
        slots.emplace_back(item, slot);
    }
    // Pads the last row so it looks full: with four per row and six placed, fillers go to columns
    // 2 and 3. When placed is already a multiple the loop does not run. The fillers are not added
    // to slots.
    if (slotItemEmpty && rowItems)
        for (int i = placed; i % kSlotsPerRow != 0; ++i) {
            ink::Object& filler = sc->instantiate(*slotItemEmpty, row);
            place(filler, slotAt(i % kSlotsPerRow, sizeOf(filler).x));
        }
    // A new build starts from the top, as an old scroll position could lie past the new last row.
    firstRow_ = 0;
    layoutRows();
}

// Rows of an earlier build stay, hidden, until the frame's end: the rows
// are the grid's children that are shown.
namespace {
std::vector<ink::Object*> liveRows(ink::Object& grid) {
    std::vector<ink::Object*> rows;
    for (std::size_t i = 0; i < grid.childCount(); ++i)
        if (grid.child(i)->activeSelf()) rows.push_back(grid.child(i));
    return rows;
}
}  // namespace

int ShopManager::rowCount() const {
    ink::Object* grid = gridItems.get();
    return grid ? static_cast<int>(liveRows(*grid).size()) : 0;
}

// Counts whole rows only: a grid 500 high with rows of 120 holds 4. At least 1 is given, so a low
// grid still shows something. When either height is unknown all rows count as in view, which
// leaves nothing to scroll.
int ShopManager::rowsInView() const {
    ink::Object* grid = gridItems.get();
    const auto* g = grid ? grid->get<ink::RectTransform>() : nullptr;
    const float h = rowItems ? rowItems->root().get<ink::RectTransform>()->sizeDelta.y : 0;
    if (!g || h <= 0) return rowCount();
    return std::max(1, static_cast<int>(g->rect().height / h));
}

// firstRow_ stays between 0 and the last start that still fills the view: with 10 rows and 4 in
// view that is 6, so 5 plus 3 stops at 6. The false result for no movement is what ends the loops
// in ShopGridDrag.
bool ShopManager::ScrollRows(int rows) {
    const int last = std::max(0, rowCount() - rowsInView());
    const int to = std::clamp(firstRow_ + rows, 0, last);
    if (to == firstRow_) return false;
    firstRow_ = to;
    layoutRows();
    return true;
}

// Positions run down from the grid's upper edge, half its height above the centre. In a grid 400
// high with rows of 100, the first row in view sits at 150 and the next at 50. Rows scrolled past
// get a negative place and land above the edge, where showRow turns them off. The sum takes all
// rows to be equally high.
void ShopManager::layoutRows() {
    ink::Object* grid = gridItems.get();
    if (!grid) return;
    const auto* g = grid->get<ink::RectTransform>();
    const float top = g ? g->rect().height / 2 : 0;
    const int view = rowsInView();
    const std::vector<ink::Object*> rows = liveRows(*grid);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int at = static_cast<int>(i) - firstRow_;
        const float h = sizeOf(*rows[i]).y;
        place(*rows[i], {0, top - h / 2 - h * static_cast<float>(at)});
        showRow(*rows[i], at >= 0 && at < view);
    }
    // The knob is shown only while there are more rows than fit.
    if (ScrollShop* knob = scrollKnob.get()) knob->object().setActive(static_cast<int>(rows.size()) > view);
}

void ShopManager::onFrame() {
    ScrollShop* knob = scrollKnob.get();
    // A missing or hidden knob reads as 0, so it cannot keep scrolling the grid.
    const float y = knob && knob->isActiveAndEnabled() ? knob->inputVector.y : 0;
    // Held towards an end, the knob turns a row at once and then one every
    // little while, as a key held down repeats.
    if (std::abs(y) < 0.5f) {
        // With the wait at zero, the next hold turns its first row in the very frame it passes the
        // threshold.
        knobWait_ = 0;
        return;
    }
    // Unscaled time keeps the repeat rate the same when the game's time is slowed or stopped.
    knobWait_ -= ink::clock().unscaledDeltaTime();
    if (knobWait_ > 0) return;
    knobWait_ = kKnobRepeat;
    // The knob above the middle goes back to earlier rows, below it to later ones.
    ScrollRows(y > 0 ? -1 : 1);
}

// Checks the purchase first so the slot can say why it is refused. The item's Buy compares the
// balance again by itself, so nothing here is charged.
void ShopManager::tryBuy(Item* item) {
    SlotItemReferenceHolder* slot = slotOf(item);
    auto say = [slot](const std::string& why) {
        if (slot) slot->say(why);
    };
    // A null item or one already owned ends here with an empty message. Potions pass even when
    // unlocked, as they can be bought repeatedly.
    if (!item || (item->unlocked && !dynamic_cast<Items::Bottle*>(item))) return say("");
    // The required level only orders the grid; whoever can pay may buy.
    auto* potion = dynamic_cast<Items::Bottle*>(item);
    // Potions are priced in coins whatever their currency says, matching Bottle::Buy, which takes
    // only coins.
    const bool fearters = !potion && item->currency == Currency::Fearters;
    // A potion with quantity 0 is checked as if one were wanted, so the player still hears about
    // missing coins. The wide type keeps price times quantity from overflowing.
    const long long cost = static_cast<long long>(item->price) * (potion ? std::max(1, BottleQuantity(potion)) : 1);
    const int balance = fearters ? SaveController::LoadFearters() : SaveController::LoadCoins();
    if (balance < cost) return say(ink::strings::text(fearters ? "shop.noFearters" : "shop.noCoins"));
    say("");
    item->Buy();
}
