// The weapon is heard through its item: every swing of a strike, an air
// attack or a finishing move plays one of the equipped weapon's swing sounds,
// once, and its spell plays its own; which sound is picked never moves the
// game's random stream, so a run plays the same whatever it sounds like.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/random/Random.h"
#include "engine/scene/Object.h"
#include "game/core/EventKey.h"
#include "game/finishing/FinishingSystem.h"
#include "game/items/EquipmentPreset.h"
#include "game/items/Item.h"
#include "game/player/Player.h"
#include "game/sound/SoundHelper.h"
#include "game/sound/SoundManager.h"
#include "tests/support/MapScene.h"
#include "tests/support/SceneFixture.h"

namespace {

using ink::AnimationClip;
using ink::AudioClip;

const char* const kSound = R"(
    {"name": "Sound", "components": [
        {"type": "SoundManager", "sorcesCount": 2,
         "effectSound": {"object": "Sound", "index": 0},
         "effectSound2": {"object": "Sound", "index": 1}},
        {"type": "AudioSource", "playOnCreate": false},
        {"type": "AudioSource", "playOnCreate": false}
    ]})";

class WeaponSounds : public ink::test::SceneFixture {
protected:
    void SetUp() override {
        loadSceneJson(ink::test::MapScene{.player = true, .objects = kSound}.json());
        frames(2);
        player = scene().find("Player")->get<Player>();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(player->equipment, nullptr);
        ASSERT_TRUE(SoundManager::instance);
    }
    void TearDown() override { FinishingSystem::globalEpic = false; }
    Items::Weapon* weapon(const char* name) {
        return dynamic_cast<Items::Weapon*>(engine().library().load<Item>(name));
    }
    ink::AudioSource& swingSource() { return *SoundManager::instance->effectSound; }
    ink::AudioSource& spellSource() { return *SoundManager::instance->effectSound2; }
    Player* player = nullptr;
};

TEST_F(WeaponSounds, ASwingPlaysOneOfTheWornWeaponsOwnSounds) {
    for (const char* name : {"Sword", "Shovel", "Staff", "Stave", "Cudgel"}) {
        SCOPED_TRACE(name);
        Items::Weapon* w = weapon(name);
        ASSERT_NE(w, nullptr);
        ASSERT_FALSE(w->SoundEffect.empty());
        player->equipment->weapon = w;
        std::map<const AudioClip*, int> heard;
        for (int i = 0; i < 60; ++i) {
            player->PlayWeaponSound(1.2f);
            heard[swingSource().clip()] += 1;
        }
        for (const auto& [clip, count] : heard)
            EXPECT_NE(std::find(w->SoundEffect.begin(), w->SoundEffect.end(), clip), w->SoundEffect.end())
                << "a sound that is not the weapon's";
        EXPECT_EQ(heard.size(), w->SoundEffect.size()) << "every one of its sounds comes up";

        player->PlayWeaponSpellSound();
        EXPECT_EQ(spellSource().clip(), w->WeaponSpellMainSound);
        EXPECT_NE(w->WeaponSpellMainSound, nullptr);
    }
}

// A strike's swing and a weapon's spell have always drawn their pitch from
// the game's stream, so the stream moves for them as it did; the pick of the
// sound and a finishing move's swings (once silent) move nothing.
TEST_F(WeaponSounds, OnlyTheDrawsThatWereAlwaysThereComeFromTheGamesStream) {
    player->equipment->weapon = weapon("Shovel");
    for (int call = 0; call < 2; ++call) {
        ink::Random expected = ink::random();
        expected.range(0.0f, 1.0f);
        expected.range(0.0f, 1.0f);
        if (call == 0)
            player->PlayWeaponSound(1.2f);
        else
            player->PlayWeaponSpellSound();
        EXPECT_EQ(ink::random().stateWord(), expected.stateWord()) << "two draws: the base pitch and the pitch";
    }

    const auto before = ink::random().stateWord();
    FinishingSystem::globalEpic = true;
    for (int i = 0; i < 5; ++i) player->PlayWeaponSound(0.8f);
    player->PlayWeaponSpellSound();
    EXPECT_EQ(ink::random().stateWord(), before);
}

TEST_F(WeaponSounds, WithoutAWeaponOrASoundServiceNothingPlaysAndNothingBreaks) {
    player->equipment->weapon = nullptr;
    player->PlayWeaponSound(1);
    player->PlayWeaponSpellSound();
    EXPECT_EQ(swingSource().clip(), nullptr);
    ink::destroy(SoundManager::instance->object());
    frames(1);
    player->equipment->weapon = weapon("Sword");
    player->PlayWeaponSound(1);
    player->PlayWeaponSpellSound();
}

// A kill that pays coins is heard paying them, on the one-shot pool, a
// moment after; one that pays none, or a scene without the clink, stays
// quiet.
TEST_F(WeaponSounds, AKillsCoinsClinkOnThePool) {
    auto& helper = scene().find("Sound")->add<SoundHelper>();
    SoundManager& sm = *SoundManager::instance;
    sm.SoundHelper = &helper;
    ink::AudioClip* coins = engine().library().load<ink::AudioClip>("coins");
    struct Case {
        const char* name;
        int coins;
        bool clip;
        int plays;
    } cases[] = {{"coins", 3, true, 1}, {"no coins", 0, true, 0}, {"no clink configured", 3, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        helper.Coins = c.clip ? coins : nullptr;
        seconds(1);
        ASSERT_EQ(sm.Corutine, 0);
        const std::uint64_t before = ink::random().stateWord();
        player->GetExp(EnemyDestroyedEventData(1, c.coins));
        EXPECT_EQ(sm.Corutine, 0) << "the clink waits for the scream to begin";
        seconds(0.25);
        EXPECT_EQ(sm.Corutine, c.plays);
        if (c.plays) {
            EXPECT_EQ(sm.workingSorces.front()->clip(), coins);
            EXPECT_TRUE(sm.workingSorces.front()->isPlaying());
        }
        EXPECT_EQ(ink::random().stateWord(), before) << "the clink draws nothing from the game's stream";
    }
}

// The shipped clips: each swing is cued once, through the weapon, and each
// weapon's spell through its item.
class ShippedSwingClips : public ink::test::SceneFixture {};

TEST_F(ShippedSwingClips, EachSwingIsCuedOnceAndThroughTheWeapon) {
    auto& library = engine().library();
    struct Case {
        const char* clip;
        const char* cue;  // the operation that must cue the sound
    };
    const Case cases[] = {
        {"Player/PlayerAtack_1", "PlayWeaponSound"},          {"Player/PlayerAtack_2", "PlayWeaponSound"},
        {"Player/PlayerAtack_3", "PlayWeaponSound"},          {"Player/PlayerAirAttack", "PlayWeaponSound"},
        {"Finishing/PlayerCleave", "PlayWeaponSound"},        {"Finishing/PlayerThrust", "PlayWeaponSound"},
        {"Finishing/PlayerUppercut", "PlayWeaponSound"},      {"Finishing/PlayerGolemBreaker", "PlayWeaponSound"},
        {"Finishing/PlayerBossFinisher", "PlayWeaponSound"},  {"Player/PlayerSwordSpell", "PlayWeaponSpellSound"},
        {"Player/PlayerShovelSpell", "PlayWeaponSpellSound"}, {"Player/PlayerStaffSpell", "PlayWeaponSpellSound"},
        {"Player/PlayerStaveSpell", "PlayWeaponSpellSound"},  {"Player/PlayerCudgelSpell", "PlayWeaponSpellSound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        const AnimationClip* clip = library.load<AnimationClip>(c.clip);
        ASSERT_NE(clip, nullptr);
        std::map<float, int> cuesAt;
        int cues = 0;
        for (const auto& e : clip->events) {
            if (e.op == c.cue) ++cues;
            if (e.op == "PlayWeaponSound" || e.op == "PlaySondEffectInAnimation" || e.op == "PlayWeaponSpellSound")
                cuesAt[e.time] += 1;
        }
        EXPECT_GT(cues, 0) << "silent, or not through the weapon";
        for (const auto& [time, count] : cuesAt) EXPECT_EQ(count, 1) << "two sounds at " << time;
    }
}

}  // namespace
