#include "game/levels/Bot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/random/Random.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRoster.h"
#include "engine/ui/Button.h"
#include "game/enemies/Enemy.h"
#include "game/finishing/FinishingSystem.h"
#include "game/items/UpgradeSystem.h"
#include "game/levels/SpellButton.h"
#include "game/levels/StartGameTracker.h"
#include "game/levels/UI.h"
#include "game/player/InputJoystick.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/spawning/Battleground.h"
// The bot's shopping.
#include "game/items/EquipmentPreset.h"
#include "game/items/Item.h"
#include "game/save/SaveController.h"

namespace {
// How far beyond its reach the bot opens a stunning combo, in world units.
constexpr float kOpenDistance = 1.6f;

// Whether there is ground a step away on that side: backing off the edge of
// the world would drop the player out of the fight.
bool groundBehind(const Player& p, float side) {
    const ink::Vec3 at = p.transform().position();
    return ink::physics::raycast({at.x + side * 1.5f, at.y + 1}, {0, -1}, 3, p.whatIsGround).has_value();
}
// A boss's bite and kick strike half-way through their clips.
constexpr float kBossStrikeAt = 0.5f;
// How far, centre to centre, a boss's blow carries, in world units.
constexpr float kBossBlowReach = 4.6f;
// Just outside that the bot waits for the blow to pass before stepping in.
constexpr float kBossWaitMargin = 1.5f;

// A boss's blow is coming: it stands in its bite or its kick and has not
// struck yet. A person sees the wind-up and steps back.
bool bossWindingUp(const Enemy& e) {
    if (e.ranked != Rank::miniBoss || e.isStunned || e.isAsleep()) return false;
    const ink::Animator* a = e.m_Anim.get();
    if (!a || !(a->isInState("Bite") || a->isInState("Foot"))) return false;
    const float t = a->currentNormalizedTime();
    return t - std::floor(t) < kBossStrikeAt;
}

// Against a boss whose blow is coming: the stick away from it while within
// the blow's reach and there is ground to back onto, still just outside it.
// False when there is no blow to keep clear of.
bool dodgeBoss(const Player& p, const Enemy& e, float dx, float& steer) {
    if (std::fabs(dx) > kBossBlowReach + kBossWaitMargin || !bossWindingUp(e)) return false;
    const float away = dx > 0 ? -1.0f : 1.0f;
    steer = std::fabs(dx) < kBossBlowReach && groundBehind(p, away) ? away : 0;
    return true;
}
}  // namespace

INK_COMPONENT(Bot) {
    c.field("reach", &Bot::reach);
    c.field("jumpEvery", &Bot::jumpEvery);
    c.field("spellReach", &Bot::spellReach);
}

bool Bot::attach(ink::Scene& scene, const BotOptions& options) {
    ink::Object* p = scene.findWithTag("Player");
    if (!p || !p->get<Player>()) {
        ink::log::info("Бот: в сцене нет игрока");
        return false;
    }
    Bot* bot = p->get<Bot>();
    if (!bot) bot = &p->add<Bot>();
    if (options.human) bot->playAsHuman(HumanLimits{}, options.seed);
    return true;
}

void Bot::playAsHuman(const HumanLimits& limits, std::uint64_t seed) {
    human_ = true;
    limits_ = limits;
    hand_.reseed(seed);
    pending_.clear();
}

float Bot::reaction() {
    // A bell round the mean: four uniform draws summed (spread 1 once
    // scaled), cut to what people manage. No transcendental function, so
    // the run is the same bit for bit on every build.
    const float bell = (hand_.value() + hand_.value() + hand_.value() + hand_.value() - 2.0f) * 1.7320508f;
    float t =
        std::clamp(limits_.reactionMean + bell * limits_.reactionSpread, limits_.reactionMin, limits_.reactionMax);
    if (hand_.value() < limits_.lateShare) {
        t += hand_.range(limits_.lateMin, limits_.lateMax);
        ++late_;
    }
    return t;
}

void Bot::schedule(Pending change, double at) {
    if (!pending_.empty()) at = std::max(at, pending_.back().at);
    change.at = at;
    pending_.push_back(change);
}

void Bot::applyAsHuman(Player& p, const Intent& want) {
    const double now = ink::clock().time();
    const Held held{want.steer, want.swing};
    if (held != meant_) {
        // Letting go is never missed; a new press can be.
        const bool press = held.swing && !meant_.swing;
        meant_ = held;
        double at = now + reaction();
        if (press && hand_.value() < limits_.missShare) {
            ++missed_;
            at += limits_.noticeAfter;
        }
        schedule({0, held, false, false}, at);
    }
    if (want.cast && now >= castAgainAt_) {
        const double at = now + reaction();
        // Whether it lands or not, the head asks again only once the finger
        // had its chance.
        castAgainAt_ = at + limits_.noticeAfter;
        if (hand_.value() < limits_.missShare)
            ++missed_;
        else
            schedule({0, meant_, true, false}, at);
    }
    if (want.jump) {
        if (hand_.value() < limits_.missShare)
            ++missed_;
        else
            schedule({0, meant_, false, true}, now + reaction());
    }
    bool cast = false, jump = false;
    while (!pending_.empty() && pending_.front().at <= now) {
        held_ = pending_.front().held;
        cast |= pending_.front().cast;
        jump |= pending_.front().jump;
        pending_.pop_front();
    }
    if (InputJoystick* stick = stick_.get()) stick->inputVector = {held_.steer, 0};
    p.Action(held_.swing);
    if (cast) pressReadySpell();
    if (jump)
        if (PlayerInput* in = input_.get()) in->Jumping();
}

ink::Object* Bot::nearestEnemy(float x, bool stunnedOnly) {
    ink::Object *stunned = nullptr, *any = nullptr;
    nearestEnemies(x, stunned, any);
    return stunnedOnly ? stunned : any;
}

void Bot::nearestEnemies(float x, ink::Object*& stunned, ink::Object*& any) {
    stunned = any = nullptr;
    Battleground* bg = Battleground::instance.get();
    if (!bg) return;
    ink::Object& root = bg->object();
    float stunnedDist = 0, anyDist = 0;
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        ink::Object* o = root.child(i);
        // The fallen and pooled are most of the children late in a fight:
        // they are passed over before their components are looked at.
        if (!o->activeInHierarchy()) continue;
        const Enemy* e = o->get<Enemy>();
        if (!e || e->isDead()) continue;
        const float d = std::fabs(o->transform().position().x - x);
        if (!any || d < anyDist) {
            any = o;
            anyDist = d;
        }
        if (e->isStunned && (!stunned || d < stunnedDist)) {
            stunned = o;
            stunnedDist = d;
        }
    }
}

bool Bot::wantsCast(const Player& p, float dx) const {
    if (!p.grounded || std::fabs(dx) > spellReach || (dx >= 0) != p.FacingRight) return false;
    return readySpell() != nullptr;
}

SpellButton* Bot::readySpell() {
    for (const ink::Ref<SpellButton>* slot :
         {&UI::Btn_Weapon_Spell.value(), &UI::Btn_Spell1.value(), &UI::Btn_Spell2.value()}) {
        SpellButton* b = slot->get();
        // No cooldown: nothing equipped there, or a cast the bot would make
        // instead of every swing.
        if (b && b->ready() && b->cooldownSeconds() > 0) return b;
    }
    return nullptr;
}

void Bot::pressReadySpell() {
    if (SpellButton* b = readySpell())
        if (ink::Button* press = b->object().get<ink::Button>()) press->click();
}

void Bot::onCreate() { readShop(); }

void Bot::readShop() {
    if (shopRead_) return;
    shop_ = Item::shipped(ink::library());
    shopRead_ = true;
}

void Bot::onFirstRun() {
    player_ = object().get<Player>();
    input_ = object().get<PlayerInput>();
    buyNextWeapon();
    // Without an on-screen joystick (headless) the bot brings its own, so the
    // player's input still reads the stick the usual way.
    if (!InputJoystick::instance) object().add<InputJoystick>();
    nextJump_ = jumpEvery;
    // The bot plays from its first frame, as a player's first touch would
    // start the map (and take the hint away).
    if (StartGameTracker* tracker = scene()->findFirst<StartGameTracker>()) tracker->start();
}

Items::Weapon* Bot::buyNextWeapon() {
    Player* p = player_.get();
    EquipmentPreset* preset = p ? p->equipment : nullptr;
    if (!preset) return nullptr;
    // The next weapon is the cheapest of those of the lowest required level
    // that the player can pay for, as the shop's order offers them; one a
    // map, as a player would between maps. The level a weapon is meant for
    // only orders the shop: it keeps no one from buying.
    Items::Weapon* next = nullptr;
    readShop();
    for (Item* item : shop_) {
        auto* w = dynamic_cast<Items::Weapon*>(item);
        if (!w || w->unlocked || w->price == 0) continue;
        const int balance =
            w->currency == Currency::Fearters ? SaveController::LoadFearters() : SaveController::LoadCoins();
        if (balance < w->price) continue;
        if (!next || w->requiredLevel < next->requiredLevel ||
            (w->requiredLevel == next->requiredLevel && w->price < next->price))
            next = w;
    }
    if (!next) return nullptr;
    next->Buy();
    if (!next->unlocked) return nullptr;
    // Worn from the next map on: this one's player is dressed already.
    preset->SetWeapon(next);
    ink::log::info("Бот купил " + next->name());
    return next;
}

void Bot::spendLearningPoints() {
    UpgradeSystem* panel = UpgradeSystem::instance.get();
    if (!panel || !panel->shown()) return;
    if (panel->learningPoints <= 0) {
        if (ink::Button* ok = panel->btnOk.get(); !ok || ok->interactable) panel->AcceptChanges();
        return;
    }
    // Evenly: the point goes to the row with the fewest so far, the first
    // such row in the panel's order on a tie. One a frame, as taps come.
    std::vector<UpgradableProperty*>& rows = rows_;
    rows.clear();
    if (ink::Scene* sc = scene()) UpgradableProperty::running().members(*sc, rows);
    UpgradableProperty* least = nullptr;
    for (UpgradableProperty* r : rows)
        if (r->upgradeSys.get() == panel && (!least || r->usedLearningPoints < least->usedLearningPoints)) least = r;
    if (least) least->Add();
}

void Bot::onFrame() {
    spendLearningPoints();
    Player* p = player_.get();
    if (!p) return;
    if (!stick_) stick_ = InputJoystick::instance.get();
    InputJoystick* stick = stick_.get();
    // The move plays itself; a held attack would only fight its clips.
    if (p->isDead() || FinishingSystem::globalEpic) {
        p->Action(false);
        if (stick) stick->inputVector = {0, 0};
        // Whatever the fingers were about to do is moot after the move.
        pending_.clear();
        meant_ = held_ = {};
        return;
    }

    const float x = transform().position().x;
    // A stunned enemy is a finishing move for the touching.
    ink::Object *stunnedTarget = nullptr, *anyTarget = nullptr;
    nearestEnemies(x, stunnedTarget, anyTarget);
    ink::Object* target = stunnedTarget ? stunnedTarget : anyTarget;
    float steer = 0;
    bool swing = false;
    if (target) {
        const float dx = target->transform().position().x - x;
        const bool facing = (dx >= 0) == p->FacingRight;
        const float toward = dx > 0 ? 1.0f : -1.0f;
        const Enemy& enemy = *target->get<Enemy>();
        // Rage is spent on the minions: a boss shrugs off most stuns.
        const bool stunning =
            FinishingSystem::enableStunningAttack && !enemy.isStunned && enemy.ranked != Rank::miniBoss;
        if (dodgeBoss(*p, enemy, dx, steer)) {
            // Clear of the blow; the swing waits for it to pass.
        } else if (stunning && std::fabs(dx) <= reach + kOpenDistance) {
            // Only the third strike stuns, and only an enemy that lives
            // through it: the first two are swung away from the enemy, out
            // of reach, and the third lunges back onto it. The attack stays
            // held throughout, or the combo would start over.
            const std::string& clip = p->CurrentClip();
            if (clip.find("Atack_3") != std::string::npos)
                steer = toward;
            else if (std::fabs(dx) < reach + kOpenDistance * 0.5f && groundBehind(*p, -toward))
                steer = -toward;
            else if (facing)
                steer = -toward * 0.05f;
            swing = true;
        } else if (std::fabs(dx) > reach) {
            steer = toward;
        } else if (!facing) {
            // A light touch turns the figure round without walking past.
            steer = dx > 0 ? 0.05f : -0.05f;
        } else {
            swing = true;
        }
    }
    Intent want{steer, swing};
    if (!human_) {
        if (stick) stick->inputVector = {steer, 0};
        p->Action(swing);
        if (target && wantsCast(*p, target->transform().position().x - x)) pressReadySpell();
    } else {
        want.cast = target && wantsCast(*p, target->transform().position().x - x);
    }

    nextJump_ -= ink::clock().deltaTime();
    if (nextJump_ <= 0) {
        nextJump_ = ink::random().range(0.5f, 1.5f) * jumpEvery;
        if (!swing) {
            if (!human_) {
                if (PlayerInput* in = input_.get()) in->Jumping();
            } else {
                want.jump = true;
            }
        }
    }
    if (human_) applyAsHuman(*p, want);
}
