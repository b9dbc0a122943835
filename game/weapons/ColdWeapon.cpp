#include "game/weapons/ColdWeapon.h"

#include <string_view>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Shapes.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "game/core/EventSystem.h"
#include "game/core/FightState.h"
#include "game/items/EquipmentPreset.h"
#include "game/items/Item.h"
#include "game/items/Wearer.h"

INK_COMPONENT(ColdWeapon) {
    c.base<Weapon>();
    listen(c, EventKey::EnemyDestroyed, &ColdWeapon::AddWeaponExp);
    listen(c, EventKey::PlayerDestroy, &ColdWeapon::OnPlayerDestroy);
}

namespace {

constexpr std::string_view kEffectName = "Effect Evolution Weapon";
constexpr std::string_view kNearCamera = "CM vcam2 Near Weapon";
constexpr int kEffectFrames = 50;
constexpr float kAlphaStep = 0.015f;
constexpr int kNearPriority = 11;
constexpr int kRestPriority = 3;
constexpr int kBladeOrderClose = 18;
constexpr int kBladeOrderRest = 2;
const ink::Vec3 kEffectParking{0, 888, 0};

// The first clip of the state playing on the player's controller, with the
// override applied; read without building a list, since it runs every frame
// of every swing.
const ink::AnimationClip* firstClip(const ink::Animator& a) {
    const ink::RuntimeController* rc = a.runtimeController();
    const ink::AnimatorController* graph = rc ? rc->graph() : nullptr;
    if (!graph) return nullptr;
    const int index = graph->findStateByHash(a.currentStateHash());
    if (index < 0) return nullptr;
    for (const ink::BlendChild& child : graph->states[static_cast<std::size_t>(index)].clips)
        if (const ink::AnimationClip* clip = rc->resolve(child.clip)) return clip;
    return nullptr;
}

ink::Object* childAt(ink::Object* o, std::size_t i) { return o ? o->child(i) : nullptr; }

void addAlpha(ink::Image* image, float delta) {
    if (image) image->color.a += delta;
}

}  // namespace

Wearer* ColdWeapon::player() const {
    if (GetPlayer)
        if (Wearer* p = GetPlayer()) return p;
    return object().getInParent<Wearer>();
}

ink::ShapeRenderer* ColdWeapon::blade() const {
    ink::Object* c = object().child(0);
    return c ? c->get<ink::ShapeRenderer>() : nullptr;
}

void ColdWeapon::onFirstRun() {
    Wearer* p = player();
    // The preset names the equipped weapon. A blade that nobody equipped
    // takes it from there, before its damage is worked out from it, so the
    // kills of the level reach the item the player chose.
    if (!itemWeapon && p && p->wornEquipment() && p->wornEquipment()->weapon) {
        itemWeapon = p->wornEquipment()->weapon;
        weaponDamage = itemWeapon->damage;
        SetWeaponSprite(itemWeapon->spriteOfStage());
    }
    Weapon::onFirstRun();
    if (p) animatorPlayer = p->animator();
    if (!animatorPlayer) animatorPlayer = object().getInParent<ink::Animator>();
    ink::Scene* s = scene();
    hud = s ? s->find("HUD") : nullptr;
    effect = s ? s->find(kEffectName) : nullptr;
    if (ink::Object* fx = effect.get()) {
        if (ink::Object* cam = fx->child(0)) cam->setActive(false);
        if (ink::Object* holder = childAt(fx->child(1), 1)) sparks = holder->get<ink::ParticleSystem>();
    } else {
        ink::log::info(
            "(-= WARNING!!! =-) - Не работает эффект эволюции так как не найден объект |[Effect Evolution Weapon]|");
    }
    const ink::Clock& clock = ink::clock();
    oldTimeScale = clock.timeScale();
    oldFixedDeltaTime = clock.fixedDeltaTime();
}

void ColdWeapon::onDeactivate() {
    // The routine stops with the component; what it changed must not stay.
    if (live_.effectHeld) {
        stopRoutine(live_.effectRoutine);
        endEffect();
    }
}

void ColdWeapon::CheckAttack() {
    ink::Collider* c = coll.get();
    if (!c || !c->enabled()) return;
    ink::Animator* a = animatorPlayer.get();
    if (!a) return;
    const ink::AnimationClip* clip = firstClip(*a);
    if (!clip) return;
    const std::size_t at = clip->name().find("Atack_3");  // spelling kept: the clips' own names
    if (at != std::string::npos && at > 0) {
        if (FightState::program().enableStunningAttack) stunningAttack = true;
    } else {
        stunningAttack = false;
    }
}

void ColdWeapon::AddWeaponExp(EnemyDestroyedEventData eded) {
    if (!itemWeapon) return;
    itemWeapon->AddExp(static_cast<float>(eded.expWeapon),
                       Items::Weapon::EvolutionProcess(this, &ColdWeapon::evolutionProcess));
}

void ColdWeapon::evolutionProcess(Items::Weapon* w) {
    if (FightState::program().globalEpic || !w) return;
    if (effect) {
        // A new stage while the last close-up still plays: finish that one
        // at once, so only one effect ever holds the time.
        if (live_.effectHeld) {
            stopRoutine(live_.effectRoutine);
            endEffect();
        }
        if (ink::Object* h = hud.get()) h->setActive(false);
        live_.effectRoutine = startRoutine(PlayEffect(w));
        return;
    }
    equipStage(w);
    SetWeaponSprite(w->spriteOfStage());
}

void ColdWeapon::equipStage(Items::Weapon* w) {
    weaponDamage = w->damage;
    itemWeapon = w;
    ink::RuntimeController* stage = w->animatorOfStage();
    ink::Animator* a = animatorPlayer.get();
    if (!stage || !a) return;
    // The player plays its controller through an override that holds the
    // spell clips; the stage's controller goes under it and the spells stay.
    // A stage that plays the controller already in use changes nothing; a
    // swap would cut the swing that is playing.
    if (auto* over = dynamic_cast<ink::AnimatorOverrideController*>(a->runtimeController())) {
        if (over->base() == stage) return;
        over->setBase(stage);
        over->setName(stage->name());
        a->setController(over);
    } else if (a->runtimeController() != stage) {
        a->setController(stage);
    }
}

void ColdWeapon::SetWeaponSprite(const WeaponSprite* sprite) {
    sprite_ = sprite;
    ink::ShapeRenderer* r = blade();
    if (!r) return;
    if (sprite) sprite->applyTo(*r);
    r->setEnabled(sprite != nullptr);
}

ink::Routine ColdWeapon::PlayEffect(Items::Weapon* w) {
    ink::Object* fx = effect.get();
    if (!fx || !w) co_return;
    ink::Clock& clock = ink::clock();
    ink::Scene& s = *scene();

    fx->transform().setPosition({0, 0, 0});
    ink::Object* closeUp = fx->child(0);
    if (closeUp) closeUp->setActive(true);

    ink::Object* nearObject = s.find(kNearCamera);
    ink::VirtualCamera* nearCam = nearObject ? nearObject->get<ink::VirtualCamera>() : nullptr;
    // A request, not a write of the scale: a pause opened meanwhile still
    // wins, and releasing it brings back whatever the level's pace is then.
    float scale = oldTimeScale, step = oldFixedDeltaTime;
    live_.timeRequest = clock.requestTime(scale, step);
    live_.effectHeld = true;
    ink::Object* overlayObject = childAt(fx->child(1), 0);
    ink::Image* overlay = overlayObject ? overlayObject->get<ink::Image>() : nullptr;
    ink::Object* text = childAt(overlayObject, 0);
    ink::Animator* textAnimator = text ? text->get<ink::Animator>() : nullptr;
    ink::ShapeRenderer* bladeRenderer = blade();

    if (nearCam) nearCam->setPriority(kNearPriority);
    const float s50 = scale / kEffectFrames, t50 = step / kEffectFrames;
    if (bladeRenderer) bladeRenderer->sortingOrder = kBladeOrderClose;

    for (int i = 0; i < kEffectFrames; ++i) {
        if (closeUp)
            if (ink::Camera* main = ink::Camera::main()) {
                closeUp->transform().setPosition(main->transform().position());
                closeUp->transform().setEuler(main->transform().euler());
                if (auto* cam = closeUp->get<ink::Camera>()) cam->orthographicSize = main->orthographicSize;
            }
        addAlpha(overlay, kAlphaStep);
        if (scale - s50 > 0.000001f) {
            scale -= s50;
            step -= t50;
            clock.updateRequest(live_.timeRequest, scale, step);
        }
        co_await ink::NextFrame{};
    }

    if (text) text->setActive(true);
    if (ink::ParticleSystem* p = sparks.get()) {
        live_.sparksSpeed = p->simulationSpeed;
        live_.sparksBoosted = true;
        p->simulationSpeed *= 100;
    }
    clock.updateRequest(live_.timeRequest, oldTimeScale / 100, oldFixedDeltaTime / 100);
    if (ink::ParticleSystem* p = sparks.get()) {
        if (bladeRenderer) {
            p->transform().setPosition(bladeRenderer->transform().position());
            p->transform().setEuler(bladeRenderer->transform().euler());
        }
        p->play();
    }
    co_await ink::WaitGame{0.0001f};

    SetWeaponSprite(w->spriteOfStage());
    co_await ink::WaitGame{0.025f};

    if (textAnimator) textAnimator->setTrigger("Hide");
    for (int i = 0; i < kEffectFrames; ++i) {
        addAlpha(overlay, -kAlphaStep);
        co_await ink::NextFrame{};
    }

    endEffect();
    co_await ink::WaitGame{0.8f};
    // A finishing move begun in the meantime plays its own controller and
    // puts the player's back when it ends. Swapped under it now, the stage
    // would cut the move off before its end: the close-up, the hidden HUD and
    // the frozen enemies would stay for the rest of the level.
    while (FightState::program().globalEpic) co_await ink::NextFrame{};
    equipStage(w);
}

void ColdWeapon::endEffect() {
    if (!live_.effectHeld) return;
    live_.effectHeld = false;
    ink::Clock& clock = ink::clock();
    clock.releaseRequest(live_.timeRequest);
    live_.timeRequest = 0;
    if (ink::Scene* s = scene())
        if (ink::Object* nearObject = s->find(kNearCamera))
            if (auto* nearCam = nearObject->get<ink::VirtualCamera>()) nearCam->setPriority(kRestPriority);
    if (ink::Object* h = hud.get()) h->setActive(true);
    if (ink::Object* fx = effect.get()) {
        if (ink::Object* text = childAt(childAt(fx->child(1), 0), 0)) text->setActive(false);
        if (ink::Object* closeUp = fx->child(0)) closeUp->setActive(false);
        fx->transform().setPosition(kEffectParking);
    }
    // The sparks ran a hundred times faster to look right at a hundredth of
    // the pace; left so, the next evolution's sparks would be gone at once.
    if (live_.sparksBoosted)
        if (ink::ParticleSystem* p = sparks.get()) p->simulationSpeed = live_.sparksSpeed;
    live_.sparksBoosted = false;
    if (ink::ShapeRenderer* r = blade()) r->sortingOrder = kBladeOrderRest;
}

void ColdWeapon::OnPlayerDestroy() {
    if (auto* box = object().get<ink::BoxCollider>()) box->setEnabled(false);
    if (object().childCount() == 4) {
        ink::Object* drop = object().child(3);
        drop->setActive(true);
        drop->setParent(nullptr, true);
        if (auto* copy = drop->get<ink::ShapeRenderer>())
            if (const ink::ShapeRenderer* from = blade()) {
                copy->shape = from->shape;
                copy->size = from->size;
                copy->offset = from->offset;
                copy->color = from->color;
            }
    }
    SetWeaponSprite(nullptr);
}
