// The keeper of the player's level and experience, and the level-up panel:
// each level gained grants learning points, which the panel's rows spend on
// the player's health, regeneration, damage factor and armor. The values
// change at once; OK, enabled only once every point is spent, saves them.
//
// Points granted and not yet accepted are stored under "learningPoints", so
// leaving a map before accepting loses nothing: the next map's panel shows
// them again (the values spent but not accepted were never saved, so they
// come back as points).
#pragma once

#include <functional>

#include "engine/content/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/time/Routine.h"
#include "game/core/GameSession.h"
#include "game/save/SaveController.h"

namespace ink {
class Button;
class Text;
template <class T>
class SceneRoster;
}  // namespace ink
class Stats;

// The character values a learning point raises, each a field of Stats.
enum class Property { HealthPoint = 0, HealthRegen = 1, DamageFactor = 2, Armor = 3 };
INK_ENUM_NAMES(Property, "HealthPoint", "HealthRegen", "DamageFactor", "Armor");

class UpgradeSystem : public ink::Component {
public:
    // Configured.
    ink::Ref<ink::Button> btnOk;
    ink::Ref<ink::Text> txtLearningPoints;
    ink::Ref<ink::Text> txtLevel;
    // Experience step per level, and learning points per level gained (then
    // the points still to spend, once the panel has shown).
    int expToNextLevel = kDefaultExpStep;
    int learningPoints = 0;

    ink::Ref<Stats> stats;

    struct ProgramPart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Program;
        int expCurrent{0};
        int countNewLevels{0};
        int lastPerLevel_{UpgradeSystem::kDefaultLearningPoints};
    };
    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        ink::Ref<UpgradeSystem> instance{};
    };
    // Experience towards the next level; saved under "exp" with the progress.
    static constexpr ink::SessionValue<&SaveController::ProgramPart::exp> exp{};
    // The step in use, copied from the panel's expToNextLevel.
    static constexpr ink::SessionValue<&ProgramPart::expCurrent> expCurrent{};
    // Levels gained in the running AddExp call.
    static constexpr ink::SessionValue<&ProgramPart::countNewLevels> countNewLevels{};
    // The panel of the scene; empty when the scene has none.
    static constexpr ink::SessionValue<&ScenePart::instance> instance{};

    static constexpr int kDefaultExpStep = 100;
    // Points per level granted in a scene without a panel, until a panel
    // says otherwise.
    static constexpr int kDefaultLearningPoints = 3;
    static constexpr const char* kWaitingKey = "learningPoints";

    // The player level, under "level" (1 when absent). Writing does not
    // flush: it reaches disk with the next flush. A stored level below 1
    // or of another type reads as 1, with an error naming the key.
    static int level();
    static void setLevel(int value);
    // Points granted and not yet accepted (0 when absent or unreadable).
    static int waitingPoints();

    void onCreate() override;
    void onFirstRun() override;
    void onDeactivate() override;

    // Adds experience (and the map's first-clear bonus while the map is not
    // yet completed) and raises the level while the experience exceeds what
    // the level needs; the panel, if the scene has one, shows the points.
    static void AddExp(int expValue);
    // The experience the current level needs.
    static int GetNeedExpToLevelUp();

    void UpgradeProperty(Property property, float amount);
    float GetValueProperty(Property property);
    void PropertySwitch(Property property, const std::function<float(float)>& valueHandler);
    // Bound to OK: saves the four values and hides the panel.
    void AcceptChanges();

    ink::Routine ShowLevelUp(int points);

    // Shown by a level-up and not yet accepted.
    bool shown() const { return shown_; }

    // Called by the bus.
    void OnLearningPointsEnded();
    void OnLearningPointsReset();

private:
    // The step in force: without a panel (or with a step of 0) the content's
    // default, so the level-up loop always ends.
    static int step();
    static void setWaitingPoints(int points);
    // Points spent on the rows and not yet accepted.
    int spentOnRows() const;
    void refreshTexts();
    void setOk(bool enabled);
    float* field(Property property);
    // Brings the panel up with these points to spend.
    void show(int points);

    // The configured points per level: learningPoints itself turns into the
    // points left once the panel shows.
    int perLevel_ = 0;
    bool shown_ = false;
    // The panel holds the level's start until OK.
    bool holdsLevel_ = false;

public:
    // The points per level of the last panel created, for scenes without.
    static constexpr ink::SessionValue<&ProgramPart::lastPerLevel_> lastPerLevel_{};
};

class UpgradableProperty : public ink::Component {
public:
    // Configured.
    Property property = Property::HealthPoint;
    float step = 1;
    ink::Ref<ink::Text> txtAmount;
    // What one more point does, beside the value ("+5 health"); optional.
    ink::Ref<ink::Text> txtPerPoint;
    ink::Ref<ink::Button> btnAdd, btnSub;

    ink::Ref<UpgradeSystem> upgradeSys;
    int usedLearningPoints = 0;

    void onFirstRun() override;

    // Spend one point on this row / take one back.
    void Add();
    void Sub();
    // The row's points are accepted: nothing left to take back.
    void Accepted();
    void refreshValue();
    // What one more point on this row does with the values as they are:
    // the number its caption carries (health, health a second, per cent of
    // the equipped weapon's damage, per cent less damage taken).
    float pointEffect() const;

    // Called by the bus.
    void OnLearningPointsEnded();
    void OnLearningPointsReset();

    // The rows on screen, in the panel's (the scene's) order.
    static ink::SceneRoster<UpgradableProperty>& running();
};
