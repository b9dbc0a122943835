// A map played on the real store: every kill saves the weapon's experience,
// and none of those saves waits for the disk on the game's thread. Its own
// program: it stands in for the C library's sync calls to count them by
// thread.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "engine/runtime/Engine.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoreModule.h"
#include "game/levels/Bot.h"
#include "game/levels/Map.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/TempDir.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<int> gameThreadSyncs{0};
std::atomic<int> otherSyncs{0};
std::thread::id gameThread;

int counted(const char* name, int fd) {
    using Sync = int (*)(int);
    Sync real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, name));
    if (counting.load()) ++(std::this_thread::get_id() == gameThread ? gameThreadSyncs : otherSyncs);
    return real ? real(fd) : -1;
}

}  // namespace

// SQLite syncs its log through these.
extern "C" int fdatasync(int fd) { return counted("fdatasync", fd); }
extern "C" int fsync(int fd) { return counted("fsync", fd); }

namespace {

class SyncOffFrame : public ink::test::SceneFixture {
protected:
    // From the map's first frame to its result panel.
    void playToTheEnd(const char* scene) {
        ink::log::setQuiet(true);
        ink::test::TempDir dir;
        auto owned = ink::SqliteStore::open(dir.path());
        ink::SqliteStore* store = owned.get();
        // A player strong enough to beat the last boss, so that the fight
        // has kills to save.
        store->setInt("hp", 3000);
        store->setFloat("damageFactor", 20);
        store->setFloat("armor", 20);
        store->setInt("level", 30);
        engine().addModule(std::make_unique<ink::StoreModule>(std::move(owned)));
        std::string error;
        ASSERT_TRUE(engine().loadSceneNow(scene, &error)) << error;
        ASSERT_TRUE(Bot::attach(engine().scene()));
        const Map* map = Map::instance.get();
        ASSERT_NE(map, nullptr);

        gameThread = std::this_thread::get_id();
        gameThreadSyncs = otherSyncs = 0;
        counting = true;
        const double until = engine().clock().time() + map->timeLimitSeconds() + 30;
        while (Map::outcome == LevelOutcome::Running && engine().clock().time() < until) engine().step();
        counting = false;
        ASSERT_EQ(Map::outcome, LevelOutcome::Completed) << "the bot did not win";
        ASSERT_TRUE(store->settle());
        EXPECT_EQ(gameThreadSyncs.load(), 0);
        EXPECT_GT(otherSyncs.load(), 0) << "the map's saves reached the disk on the writer";
        std::string why;
        auto again = ink::SqliteStore::openReadOnly(dir.path(), &why);
        ASSERT_NE(again, nullptr) << why;
        EXPECT_EQ(again->entries().size(), store->entries().size()) << "every save is on disk";
    }
};

TEST_F(SyncOffFrame, Map1) { playToTheEnd("map1"); }
TEST_F(SyncOffFrame, TheLastBossFight) { playToTheEnd("map24 Boss"); }

}  // namespace
