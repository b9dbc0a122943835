// A headless fight: the map's services with their ground on layer 8, the
// shipped player template standing on it, and the noise camera the player
// shakes.
#pragma once

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/physics/Body.h"
#include "engine/scene/Object.h"
#include "game/core/EventSystem.h"
#include "game/core/Stats.h"
#include "game/finishing/FinishingSystem.h"
#include "game/levels/Map.h"
#include "game/player/Player.h"
#include "tests/support/MapScene.h"
#include "tests/support/SceneFixture.h"

namespace fight {

inline const std::string kScene = ink::test::MapScene{.player = true}.json();

// Hears what the player raises, in order.
class Ear : public ink::Component {
public:
    std::vector<std::string> heard;
    void onActivate() override {
        EventSystem::StartListening(EventKey::PlayerDestroy, this, &Ear::OnDestroy);
        EventSystem::StartListening(EventKey::RegenHP, this, &Ear::OnRegen);
        EventSystem::StartListening(EventKey::GameOver, this, &Ear::OnGameOver);
        EventSystem::StartListening(EventKey::GameOver, this, &Ear::OnGameOverText);
    }
    void onDeactivate() override {
        EventSystem::StopListening(EventKey::PlayerDestroy, this, &Ear::OnDestroy);
        EventSystem::StopListening(EventKey::RegenHP, this, &Ear::OnRegen);
        EventSystem::StopListening(EventKey::GameOver, this, &Ear::OnGameOver);
        EventSystem::StopListening(EventKey::GameOver, this, &Ear::OnGameOverText);
    }
    void OnDestroy() { heard.push_back("PlayerDestroy"); }
    void OnRegen(float v) { regen.push_back(v); }
    void OnGameOver() { heard.push_back("GameOver"); }
    void OnGameOverText(const std::string& s) { heard.push_back("GameOver " + s); }
    std::vector<float> regen;
    int count(const std::string& what) const {
        int n = 0;
        for (const auto& h : heard) n += h == what;
        return n;
    }
};

class FightScene : public ink::test::SceneFixture {
protected:
    void SetUp() override {
        FinishingSystem::globalEpic = false;
        std::string json = kScene;
        if (const std::string more = extraObjects(); !more.empty()) json.insert(json.rfind(']'), "," + more);
        loadSceneJson(json);
        playerObj = scene().find("Player");
        ASSERT_NE(playerObj, nullptr);
        player = playerObj->get<Player>();
        stats = playerObj->get<Stats>();
        anim = playerObj->get<ink::Animator>();
        body = playerObj->get<ink::Body>();
        ASSERT_TRUE(player && stats && anim && body);
        ear = &scene().createObject("Ear").add<Ear>();
        seconds(0.5);  // settle on the ground; first runs happen
        ASSERT_TRUE(player->grounded);
    }
    void TearDown() override { FinishingSystem::globalEpic = false; }
    // More objects for the scene, as JSON objects separated by commas.
    virtual std::string extraObjects() const { return {}; }

    // Lifts the figure clear of the ground and lets one physics step see it.
    void lift(float height = 6) {
        body->setVelocity({0, 0});
        const auto p = playerObj->transform().position();
        playerObj->transform().setPosition({p.x, height, 0});
        frames(2);
        ASSERT_FALSE(player->grounded);
    }

    // Runs frames until the state plays (past any blend into it).
    bool reaches(const std::string& state, int maxFrames = 60) {
        for (int i = 0; i < maxFrames; ++i) {
            if (anim->currentStateName() == state && !anim->isInTransition()) return true;
            frames(1);
        }
        return anim->currentStateName() == state;
    }

    ink::Object* playerObj = nullptr;
    Player* player = nullptr;
    Stats* stats = nullptr;
    ink::Animator* anim = nullptr;
    ink::Body* body = nullptr;
    Ear* ear = nullptr;
};

}  // namespace fight
