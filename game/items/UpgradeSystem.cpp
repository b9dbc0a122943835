#include "game/items/UpgradeSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRoster.h"
#include "engine/store/StoreModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Strings.h"
#include "engine/ui/Text.h"
#include "game/core/EventSystem.h"
#include "game/core/LevelState.h"
#include "game/core/Stats.h"
#include "game/items/EquipmentPreset.h"
#include "game/items/Item.h"
#include "game/save/SaveController.h"
#include "game/save/SavedRanges.h"

INK_COMPONENT(UpgradeSystem) {
    c.field("btnOk", &UpgradeSystem::btnOk);
    c.field("txtLearningPoints", &UpgradeSystem::txtLearningPoints);
    c.field("txtLevel", &UpgradeSystem::txtLevel);
    c.field("expToNextLevel", &UpgradeSystem::expToNextLevel);
    c.field("learningPoints", &UpgradeSystem::learningPoints);
    c.op("AcceptChanges", &UpgradeSystem::AcceptChanges);
    listen(c, EventKey::LearningPointsEnded, &UpgradeSystem::OnLearningPointsEnded);
    listen(c, EventKey::LearningPointsReset, &UpgradeSystem::OnLearningPointsReset);
}

ink::SceneRoster<UpgradableProperty>& UpgradableProperty::running() {
    static ink::SceneRoster<UpgradableProperty> rows(nullptr);
    return rows;
}

INK_COMPONENT(UpgradableProperty) {
    c.whileActive([](UpgradableProperty& r) { UpgradableProperty::running().join(r); },
                  [](UpgradableProperty& r) { UpgradableProperty::running().leave(r); });
    c.field("property", &UpgradableProperty::property);
    c.field("step", &UpgradableProperty::step);
    c.field("txtAmount", &UpgradableProperty::txtAmount);
    c.field("txtPerPoint", &UpgradableProperty::txtPerPoint);
    c.field("btnAdd", &UpgradableProperty::btnAdd);
    c.field("btnSub", &UpgradableProperty::btnSub);
    c.op("Add", &UpgradableProperty::Add);
    c.op("Sub", &UpgradableProperty::Sub);
    listen(c, EventKey::LearningPointsEnded, &UpgradableProperty::OnLearningPointsEnded);
    listen(c, EventKey::LearningPointsReset, &UpgradableProperty::OnLearningPointsReset);
}

namespace {

// The bad values already reported, so a value read every frame is told once.
struct Reported {
    static constexpr ink::Lifetime lifetime = ink::Lifetime::Program;
    std::string level, waiting;
};

// An int stored under `key`; nothing when absent or stored as another type.
std::optional<int> storedInt(const char* key) {
    const ink::SettingsStore& s = ink::settings();
    if (!s.has(key)) return std::nullopt;
    // Reading twice with different defaults exposes a value that is not an int: a stored 7 gives 7
    // both times, while a value of another type gives the defaults 0 and 1, which differ.
    const int a = s.getInt(key, 0);
    if (a != s.getInt(key, 1)) return std::nullopt;
    return a;
}

// A stored count that must be at least `least`: anything else (a hand
// edit, a truncated write) reads as `fallback`, with one error for each
// bad value met, not one every frame the value is read.
int checkedInt(const char* key, int least, int fallback, std::string& reported) {
    const ink::SettingsStore& s = ink::settings();
    if (!s.has(key)) return fallback;
    if (auto v = storedInt(key); v && *v >= least) {
        // Forgets the last complaint once the value is good, so the same bad value is reported
        // again if it returns.
        reported.clear();
        return *v;
    }
    std::string shown = s.getString(key, "");
    // With no text to show, the message gives the value's int and float readings instead.
    if (shown.empty()) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%d / %g", s.getInt(key, 0), static_cast<double>(s.getFloat(key, 0)));
        shown = buf;
    }
    if (reported != shown) {
        reported = shown;
        ink::log::error("Сохранённое \"" + std::string(key) + "\" не годится (" + shown + "), взято " +
                        std::to_string(fallback));
    }
    return fallback;
}

// The caption in the player's language, the number after it.
// "Level: 2": the caption and its figure apart, as on the result panel.
std::string levelText(const char* label, int value) { return ink::strings::shown(label) + " " + std::to_string(value); }

void setCaptionColour(ink::Button& b, ink::Color c) {
    ink::Object& o = b.object();
    // The first direct child with a text is taken as the caption; the button's own text is used
    // only when no child has one.
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (ink::Text* t = o.child(i)->get<ink::Text>()) {
            t->color = c;
            return;
        }
    if (ink::Text* t = o.get<ink::Text>()) t->color = c;
}

void setInteractable(const ink::Ref<ink::Button>& b, bool on) {
    if (ink::Button* button = b.get()) button->interactable = on;
}

// Rounded to 3 places, in the shortest decimal form (100, 1.25).
std::string amountText(float v) {
    // Hides float noise: 0.1f widens to about 0.1000000015 and prints as 0.1. The zero test below
    // turns a negative zero, as from -0.0001, into a plain "0".
    const double r = std::round(static_cast<double>(v) * 1000.0) / 1000.0;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.12g", r == 0 ? 0.0 : r);
    return buf;
}

}  // namespace

int UpgradeSystem::level() {
    return std::min(checkedInt("level", 1, 1, ink::session().part<Reported>().level), saved::kMostLevel);
}

void UpgradeSystem::setLevel(int value) { ink::settings().setInt("level", value); }

int UpgradeSystem::waitingPoints() { return checkedInt(kWaitingKey, 0, 0, ink::session().part<Reported>().waiting); }

// Zero or less removes the key, which waitingPoints reads as 0 without an error. The flush writes
// the store out at once; AddExp calls setLevel on the same store beforehand, so the new level goes
// with it.
void UpgradeSystem::setWaitingPoints(int points) {
    ink::SettingsStore& s = ink::settings();
    if (points > 0)
        s.setInt(kWaitingKey, points);
    else
        s.remove(kWaitingKey);
    if (!s.flush()) ink::log::error("Очки обучения не сохранились");
}

void UpgradeSystem::onCreate() {
    instance = this;
    if (ink::Scene* sc = scene())
        if (ink::Object* player = sc->findWithTag("Player")) stats = player->get<Stats>();
    // `learningPoints` starts as the configured points per level and is later reused for the
    // points left to spend. The configured number has to be copied before ShowLevelUp overwrites
    // it.
    perLevel_ = learningPoints;
    lastPerLevel_ = learningPoints;
    setOk(false);
    refreshTexts();
    expCurrent = expToNextLevel;
    countNewLevels = 0;
}

// Points left from an earlier scene come back on this one's panel, before
// its fight: the panel is up from the first frame, and the level's clock and
// spawners wait for OK, so nothing walks in while the points are spent.
void UpgradeSystem::onFirstRun() {
    const int waiting = waitingPoints();
    if (waiting <= 0) return;
    if (LevelState::hasMap() && LevelState::isActive()) {
        LevelState::hold(true);
        holdsLevel_ = true;
    }
    show(waiting);
}

void UpgradeSystem::onDeactivate() {
    if (holdsLevel_) LevelState::hold(false);
    holdsLevel_ = false;
}

int UpgradeSystem::step() { return expCurrent > 0 ? expCurrent : kDefaultExpStep; }

namespace {
// A level's need in experience, held within an int whatever the step.
int needFor(int level, int step) {
    const long long need = static_cast<long long>(level) * step;
    return need > saved::kMostExp ? saved::kMostExp : static_cast<int>(need);
}
}  // namespace

int UpgradeSystem::GetNeedExpToLevelUp() { return needFor(level(), step()); }

void UpgradeSystem::AddExp(int expValue) {
    // A level and the points it gives are saved together.
    ink::StoreChange levelUp(ink::settings());
    // Experience and levels stop at the most play keeps, rather than
    // running past what an int holds.
    auto gain = [](int added) { exp = std::clamp(addHeld(exp, added), 0, saved::kMostExp); };
    gain(expValue);
    if (!LevelState::isFinished()) {
        gain(LevelState::bonusExp());
        ink::log::info("Бонусный опыт " + std::to_string(LevelState::bonusExp()));
    }
    const int perLevel = step();
    UpgradeSystem* panel = instance.get();
    if (panel && !panel->isActiveAndEnabled()) panel = nullptr;
    while (level() < saved::kMostLevel && exp > needFor(level(), perLevel)) {
        exp -= needFor(level(), perLevel);
        setLevel(level() + 1);
        countNewLevels += 1;
        if (panel) ink::log::info(panel->object().path());
    }
    if (countNewLevels > 0) {
        const long long granted = static_cast<long long>(panel ? panel->perLevel_ : lastPerLevel_) * countNewLevels;
        const int waiting = static_cast<int>(std::min<long long>(waitingPoints() + granted, saved::kMostPoints));
        setWaitingPoints(waiting);
        // Several levels at once show once, with the points of all of them.
        if (panel) panel->startRoutine(panel->ShowLevelUp(waiting - panel->spentOnRows()));
    }
    countNewLevels = 0;
}

ink::Routine UpgradeSystem::ShowLevelUp(int points) {
    co_await ink::WaitGame{1};
    show(points);
}

void UpgradeSystem::show(int points) {
    learningPoints = points;
    shown_ = true;
    if (auto* animator = object().get<ink::Animator>()) animator->setTrigger("Level Up");
    // A panel accepted earlier in the scene left its add buttons off.
    if (learningPoints > 0) EventSystem::TriggerEvent(EventKey::LearningPointsReset);
    refreshTexts();
}

// Counts points put into rows but not yet accepted. Rows tied to another panel, or not yet tied to
// one, are left out.
int UpgradeSystem::spentOnRows() const {
    int spent = 0;
    if (ink::Scene* sc = scene()) {
        std::vector<UpgradableProperty*> rows;
        sc->findAll(rows, true);
        for (const UpgradableProperty* r : rows)
            if (r->upgradeSys.get() == this) spent += r->usedLearningPoints;
    }
    return spent;
}

void UpgradeSystem::refreshTexts() {
    if (ink::Text* t = txtLearningPoints.get())
        t->setWords([points = learningPoints] { return levelText("Learning Points:", points); });
    if (ink::Text* t = txtLevel.get()) t->setWords([lv = level()] { return levelText("Level:", lv); });
}

void UpgradeSystem::setOk(bool enabled) {
    setInteractable(btnOk, enabled);
    if (ink::Button* b = btnOk.get())
        setCaptionColour(*b, enabled ? ink::Color{1, 1, 1, 1} : ink::Color{0.5f, 0.5f, 0.5f, 1});
}

float* UpgradeSystem::field(Property property) {
    Stats* s = stats.get();
    if (!s) return nullptr;
    switch (property) {
    case Property::HealthPoint: return &s->healtPoint;
    case Property::HealthRegen: return &s->healthRegen;
    case Property::DamageFactor: return &s->damageFactor;
    case Property::Armor: return &s->armor;
    }
    return nullptr;
}

void UpgradeSystem::UpgradeProperty(Property property, float amount) {
    if (float* f = field(property)) *f += amount;
    refreshTexts();
}

// Reads as 0 when there is no Stats. It also refreshes the panel's labels.
float UpgradeSystem::GetValueProperty(Property property) {
    refreshTexts();
    const float* f = field(property);
    return f ? *f : 0;
}

void UpgradeSystem::PropertySwitch(Property property, const std::function<float(float)>& valueHandler) {
    if (float* f = field(property); f && valueHandler) *f = valueHandler(*f);
    refreshTexts();
}

void UpgradeSystem::AcceptChanges() {
    // The raised stats and the points left are one choice: a kill between
    // them must not hand the points out again, nor lose what they bought.
    ink::StoreChange accepted(ink::settings());
    if (Stats* s = stats.get()) {
        SaveController::SaveHP(s->healtPoint);
        SaveController::SaveHealthRegen(s->healthRegen);
        SaveController::SaveArmor(s->armor);
        SaveController::SaveDamageFactor(s->damageFactor);
    }
    if (ink::Scene* sc = scene()) {
        std::vector<UpgradableProperty*> rows;
        sc->findAll(rows, true);
        for (UpgradableProperty* r : rows)
            if (r->upgradeSys.get() == this) r->Accepted();
    }
    setWaitingPoints(learningPoints);
    if (!accepted.commit()) ink::log::error("Очки обучения не сохранились");
    shown_ = false;
    if (auto* animator = object().get<ink::Animator>()) animator->setTrigger("Hide");
    if (holdsLevel_) LevelState::hold(false);
    holdsLevel_ = false;
}

void UpgradeSystem::OnLearningPointsEnded() { setOk(true); }
void UpgradeSystem::OnLearningPointsReset() { setOk(false); }

void UpgradableProperty::onFirstRun() {
    // A row that finds no panel keeps an empty reference, and Add, Sub and refreshValue then do
    // nothing.
    if (ink::Scene* sc = scene()) upgradeSys = sc->findFirst<UpgradeSystem>(true);
    refreshValue();
}

void UpgradableProperty::refreshValue() {
    UpgradeSystem* u = upgradeSys.get();
    if (ink::Text* t = txtAmount.get(); t && u) t->text = amountText(u->GetValueProperty(property));
    ink::Text* perPoint = txtPerPoint.get();
    if (!perPoint || !u) return;
    const char* key = property == Property::HealthPoint    ? "levelUp.perPoint.health"
                      : property == Property::HealthRegen  ? "levelUp.perPoint.regeneration"
                      : property == Property::DamageFactor ? "levelUp.perPoint.damage"
                                                           : "levelUp.perPoint.armor";
    // Tenths of a per cent, hundredths of health: as fine as a player reads
    // a point's worth.
    const bool percent = property == Property::DamageFactor || property == Property::Armor;
    const float scale = percent ? 10.0f : 100.0f;
    const float effect = std::round(pointEffect() * scale) / scale;
    perPoint->setWords([key, number = amountText(effect)] {
        std::string words = ink::strings::text(key);
        if (const std::size_t at = words.find("{0}"); at != std::string::npos) words.replace(at, 3, number);
        return words;
    });
}

float UpgradableProperty::pointEffect() const {
    const UpgradeSystem* u = upgradeSys.get();
    const Stats* s = u ? u->stats.get() : nullptr;
    if (!s) return step;
    switch (property) {
    case Property::HealthPoint: return step;
    // The player heals a tenth of it every tenth of a second.
    case Property::HealthRegen: return step;
    case Property::DamageFactor: {
        const auto* preset = ink::library().load<EquipmentPreset>("Equipment");
        const float w = preset && preset->weapon ? preset->weapon->damage : 0;
        const float now = Stats::DamageWithFactor(w, s->damageFactor);
        if (now <= 0) return 0;
        return (Stats::DamageWithFactor(w, s->damageFactor + step) - now) / now * 100;
    }
    case Property::Armor: {
        const float now = Stats::CalculationArmor(s->armor, 100);
        return now - Stats::CalculationArmor(s->armor + step, 100);
    }
    }
    return step;
}

void UpgradableProperty::Add() {
    UpgradeSystem* u = upgradeSys.get();
    if (!u || u->learningPoints <= 0) return;
    // The counts change before UpgradeProperty because that call redraws the label showing the
    // points left.
    u->learningPoints -= 1;
    usedLearningPoints += 1;
    u->UpgradeProperty(property, step);
    refreshValue();
    setInteractable(btnSub, true);
    // Sent on the last point: the rows switch off their add buttons and the panel enables Ok.
    if (u->learningPoints == 0) EventSystem::TriggerEvent(EventKey::LearningPointsEnded);
}

void UpgradableProperty::Sub() {
    UpgradeSystem* u = upgradeSys.get();
    // The button guards this in play; a call with nothing spent here would
    // hand out a point that was never taken.
    if (!u || usedLearningPoints <= 0) return;
    usedLearningPoints -= 1;
    u->learningPoints += 1;
    // Sent for each point taken back, not just the first. Add buttons come on again, and Ok stays
    // off until the points run out once more.
    EventSystem::TriggerEvent(EventKey::LearningPointsReset);
    u->UpgradeProperty(property, -step);
    refreshValue();
    if (usedLearningPoints == 0) setInteractable(btnSub, false);
}

// Makes the spending final: with the count at 0, Sub refuses to take those points back.
void UpgradableProperty::Accepted() {
    usedLearningPoints = 0;
    setInteractable(btnSub, false);
}

void UpgradableProperty::OnLearningPointsEnded() { setInteractable(btnAdd, false); }
void UpgradableProperty::OnLearningPointsReset() { setInteractable(btnAdd, true); }
