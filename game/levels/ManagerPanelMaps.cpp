/*
 * Builds the map buttons from the saved progress and scrolls between their pages. The scrollbar
 * value, 0 to 1, is the one scroll state: the page buttons glide it through turnTo and SmoothLeaf,
 * and onLateFrame places the pages from it. Until the first turn, ebanayiZatichka writes 0 into it
 * every frame, so turnTo has to replace that function before a glide can move anything. The saved
 * lists are read once, in onFirstRun.
 */
#include "game/levels/ManagerPanelMaps.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/math/Vec.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/levels/MainMenu.h"
#include "game/save/SaveController.h"

INK_COMPONENT(ManagerPanelMaps) {
    c.field("btn", &ManagerPanelMaps::btn);
    c.field("rowBtns", &ManagerPanelMaps::rowBtns);
    c.field("btnEmpty", &ManagerPanelMaps::btnEmpty);
    c.field("horizontalGroup", &ManagerPanelMaps::horizontalGroup);
    c.field("scrollbar", &ManagerPanelMaps::scrollbar);
    c.field("buttonSpacing", &ManagerPanelMaps::buttonSpacing);
    c.field("rowSpacing", &ManagerPanelMaps::rowSpacing);
    c.op("OnButtonNext", &ManagerPanelMaps::OnButtonNext);
    c.op("OnButtonPrevois", &ManagerPanelMaps::OnButtonPrevois);
}

// Index 7 gives "map8", or "map8 Boss" when indexesMapsWithBoss holds 7: that list is 0-based,
// while the name counts from 1.
std::string ManagerPanelMaps::sceneNameOf(int mapIndex) {
    std::string name = "map" + std::to_string(mapIndex + 1);
    for (int boss : SaveController::indexesMapsWithBoss)
        if (boss == mapIndex) name += " Boss";
    return name;
}

void ManagerPanelMaps::onFirstRun() {
    SaveController::LoadData();
    instance = this;
    const ink::Ref<ManagerPanelMaps> self(this);
    // Captures a Ref and looks the list up on each call, so the call does nothing once the list is
    // gone.
    ebanayiZatichka = [self] {
        if (ManagerPanelMaps* list = self.get())
            if (ink::Scrollbar* bar = list->scrollbar.get()) bar->setValue(0);
    };
    buildList();
    ink::Object* group = horizontalGroup.get();
    // The index of the last page, not the number of pages: 3 pages give 2, and so a step of 0.5
    // along the scrollbar.
    countPageMaps = group ? static_cast<int>(group->childCount()) - 1 : 0;
    // One page has no distance to turn: the page buttons then stay put.
    stepLeafMaps = countPageMaps > 0 ? 1.0f / static_cast<float>(countPageMaps) : 0.0f;
}

void ManagerPanelMaps::buildList() {
    ink::Object* group = horizontalGroup.get();
    if (!group || !btn || !rowBtns) {
        ink::log::error("ManagerPanelMaps on '" + object().path() + "': needs horizontalGroup, btn and rowBtns");
        return;
    }
    const int count = static_cast<int>(SaveController::accessToMaps.size());
    ink::Object* row = nullptr;
    int rows = 0;
    for (int i = 0; i < count; ++i) {
        ink::Object* page = group->child(static_cast<std::size_t>(i / kMapsPerPage));
        ink::Object* holder = page ? page->child(1) : nullptr;
        if (!holder) {
            ink::log::error("ManagerPanelMaps: no page with rows for map " + std::to_string(i + 1));
            break;
        }
        // Eight is a multiple of four, so a new page also begins a new row: index 8 goes to page 1
        // and gets a fresh row there.
        if (i % kMapsPerRow == 0) {
            row = &ink::scene().instantiate(*rowBtns, holder);
            ++rows;
        }
        ink::Object& b = ink::scene().instantiate(*btn, row);
        const bool open = SaveController::accessToMaps[static_cast<std::size_t>(i)];
        if (auto* button = b.get<ink::Button>()) {
            button->interactable = open;
            const std::string scene = sceneNameOf(i);
            // The scene name is copied into the handler, which outlives this pass of the loop.
            button->clicked.push_back([scene] { MainMenu::StartMap(scene); });
        }
        if (ink::Object* label = b.child(0))
            if (auto* text = label->get<ink::Text>()) text->text = std::to_string(i + 1);
        // The mark relies on the suffix that sceneNameOf adds, so the two must change together.
        if (ink::Object* mark = b.child(1)) mark->setActive(sceneNameOf(i).ends_with(" Boss"));
        if (ink::Object* lock = b.child(2)) lock->setActive(!open);
        // A map already won carries its mark, so the list reads as a path.
        const bool done = static_cast<std::size_t>(i) < SaveController::completedMaps.size() &&
                          SaveController::completedMaps[static_cast<std::size_t>(i)];
        if (ink::Object* mark = b.child(3)) mark->setActive(done);
        if (done)
            if (auto* image = b.get<ink::Image>()) image->color = kCompletedColour;
    }
    // Blanks fill the last row so that its buttons keep their columns when the row is centred: 10
    // maps make 3 rows, and 12 - 10 leaves 2 blanks. After a break above, the difference is
    // negative and none are added.
    if (row && btnEmpty)
        for (int k = rows * kMapsPerRow - count; k > 0; --k) ink::scene().instantiate(*btnEmpty, row);
    // The toolkit has no layout groups: rows stack down from the top of
    // their holder, buttons stand centred in their row.
    for (std::size_t p = 0; p < group->childCount(); ++p) {
        ink::Object* holder = group->child(p)->child(1);
        if (!holder) continue;
        const std::size_t n = holder->childCount();
        for (std::size_t r = 0; r < n; ++r) {
            ink::Object* each = holder->child(r);
            // Two rows at the default spacing of 260 stand at y 130 and -130.
            if (auto* rt = each->get<ink::RectTransform>())
                rt->anchoredPosition.y = (0.5f * static_cast<float>(n - 1) - static_cast<float>(r)) * rowSpacing;
            layOutRow(*each);
        }
    }
}

// Centres the row on x 0: four buttons 300 apart stand at -450, -150, 150 and 450.
void ManagerPanelMaps::layOutRow(ink::Object& row) const {
    const std::size_t n = row.childCount();
    for (std::size_t k = 0; k < n; ++k)
        if (auto* rt = row.child(k)->get<ink::RectTransform>())
            rt->anchoredPosition.x = (static_cast<float>(k) - 0.5f * static_cast<float>(n - 1)) * buttonSpacing;
}

void ManagerPanelMaps::onFrame() {
    if (ebanayiZatichka) ebanayiZatichka();
}

void ManagerPanelMaps::onLateFrame() {
    ink::Object* group = horizontalGroup.get();
    auto* groupRect = group ? group->get<ink::RectTransform>() : nullptr;
    ink::Scrollbar* bar = scrollbar.get();
    if (!groupRect || !bar) return;
    const float width = groupRect->rect().width;
    // With 3 pages and the bar at 0.5, page 1 stands at 0 and its neighbours one width to either
    // side.
    for (std::size_t p = 0; p < group->childCount(); ++p)
        if (auto* rt = group->child(p)->get<ink::RectTransform>()) {
            // Only the page in view and its neighbours are drawn; the rest
            // would sit off the canvas anyway.
            const float offset = (static_cast<float>(p) - bar->value() * static_cast<float>(countPageMaps)) * width;
            rt->anchoredPosition.x = offset;
            group->child(p)->setActive(std::abs(offset) < width * 1.5f);
        }
}

void ManagerPanelMaps::OnButtonNext(float) {
    if (ink::Scrollbar* bar = scrollbar.get()) turnTo(bar->value() + stepLeafMaps);
}

void ManagerPanelMaps::OnButtonPrevois(float) {
    if (ink::Scrollbar* bar = scrollbar.get()) turnTo(bar->value() - stepLeafMaps);
}

void ManagerPanelMaps::turnTo(float target) {
    ebanayiZatichka = [] {};
    // A glide still running is stopped first, so that two routines never pull the bar towards
    // different targets.
    stopRoutine(smoothScrollCorout);
    // The scrollbar stops at its ends: a target past them would never be
    // reached, and the turn would run on for good.
    smoothScrollCorout = startRoutine(SmoothLeaf(std::clamp(target, 0.0f, 1.0f)));
}

// Moves the bar part of the way each frame and ends within 0.001 of the target; velocity carries
// over between frames to keep the motion smooth.
ink::Routine ManagerPanelMaps::SmoothLeaf(float targetValue) {
    float velocity = 0;
    while (true) {
        // Looked up again after each wait, since the scrollbar may be gone by the next frame.
        ink::Scrollbar* bar = scrollbar.get();
        if (!bar || std::abs(bar->value() - targetValue) <= 0.001f) break;
        const float dt = ink::clock().deltaTime();
        bar->setValue(ink::smoothDamp(bar->value(), targetValue, velocity, dt * 10, dt));
        co_await ink::NextFrame{};
    }
}
