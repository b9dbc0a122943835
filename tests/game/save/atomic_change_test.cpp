// A change that spans several keys (a purchase, a level's tally, a level-up
// accepted) reaches the disk whole or not at all. A child process makes the
// change on the real store and is killed at each of its writes in turn; the
// folder then holds the state before the change or the state after it,
// never a mix.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoreModule.h"
#include "engine/ui/Button.h"
#include "game/core/EventSystem.h"
#include "game/core/Stats.h"
#include "game/items/BottleBuyHandler.h"
#include "game/items/Item.h"
#include "game/items/ShopManager.h"
#include "game/items/SlotItemReferenceHolder.h"
#include "game/items/UpgradeSystem.h"
#include "game/levels/MainMenu.h"
#include "game/levels/Map.h"
#include "tests/game/levels/LevelScene.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/TempDir.h"

namespace {

using Snapshot = std::map<std::string, std::string>;

Snapshot snapshot(const std::filesystem::path& folder) {
    std::string why;
    auto s = ink::SqliteStore::openReadOnly(folder, &why);
    Snapshot out;
    if (!s) {
        out["<unreadable>"] = why;
        return out;
    }
    for (const auto& e : s->entries())
        out[e.key] = std::visit(
            [](const auto& v) {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                    return "s:" + v;
                else
                    return "n:" + std::to_string(v);
            },
            e.value);
    return out;
}

// The store the game sees, dying at the n-th write it is given: a set, a
// removal or a commit, counted from arm().
class DyingStore final : public ink::SettingsStore {
public:
    explicit DyingStore(std::unique_ptr<ink::SqliteStore> inner) : inner_(std::move(inner)) {}
    void arm(int dieAt) {
        dieAt_ = dieAt;
        writes_ = 0;
    }
    int writes() const { return writes_; }
    ink::SqliteStore& inner() { return *inner_; }

    bool has(std::string_view k) const override { return inner_->has(k); }
    int getInt(std::string_view k, int d) const override { return inner_->getInt(k, d); }
    float getFloat(std::string_view k, float d) const override { return inner_->getFloat(k, d); }
    std::string getString(std::string_view k, std::string_view d) const override { return inner_->getString(k, d); }
    void setInt(std::string_view k, int v) override {
        step();
        inner_->setInt(k, v);
    }
    void setFloat(std::string_view k, float v) override {
        step();
        inner_->setFloat(k, v);
    }
    void setString(std::string_view k, std::string_view v) override {
        step();
        inner_->setString(k, v);
    }
    void remove(std::string_view k) override {
        step();
        inner_->remove(k);
    }
    std::vector<ink::StoredEntry> entries() const override { return inner_->entries(); }
    bool replaceAll(const std::vector<ink::StoredEntry>& e) override { return inner_->replaceAll(e); }

protected:
    // Waits for the writer, so that what a commit hands over is on disk
    // before the next write can die: a change cut into several commits
    // then shows at once.
    bool commit() override {
        step();
        const bool handed = inner_->flush();
        return inner_->settle() && handed;
    }

private:
    void step() {
        if (++writes_ == dieAt_) raise(SIGKILL);
    }
    std::unique_ptr<ink::SqliteStore> inner_;
    int dieAt_ = 0;
    int writes_ = 0;
};

struct Change {
    const char* name;
    // Builds the scene and the state before the change; the store's
    // writes from here on are counted.
    std::function<void(ink::test::SceneFixture&, ink::Engine&)> setUp;
    std::function<void(ink::Engine&)> make;
};

class AtomicChange : public ink::test::SceneFixture {
protected:
    AtomicChange() { engine().library().setLoadChecks(false); }
    void TestBody() override {}

    // In a child: set up, commit the state before, then make the change
    // dying at write `dieAt` (0: never, and the exit status is then the
    // number of writes the change made; -1: the moment the change is made).
    [[noreturn]] static void child(const Change& c, const std::filesystem::path& folder, int dieAt) {
        ink::log::setQuiet(true);
        AtomicChange fixture;
        ink::Engine& engine = fixture.engine();
        auto dying = std::make_unique<DyingStore>(ink::SqliteStore::open(folder));
        DyingStore* store = dying.get();
        engine.addModule(std::make_unique<ink::StoreModule>(std::move(dying)));
        c.setUp(fixture, engine);
        store->flush();
        if (!store->inner().settle()) _exit(101);
        // The folder as it stood before, for the parent to compare with.
        store->arm(dieAt);
        c.make(engine);
        if (dieAt < 0) raise(SIGKILL);
        const int writes = store->writes();
        if (!store->inner().settle()) _exit(102);
        _exit(writes);
    }

public:
    static int runChild(const Change& c, const std::filesystem::path& folder, int dieAt, bool* killed) {
        pid_t pid = fork();
        if (pid == 0) child(c, folder, dieAt);
        int status = 0;
        waitpid(pid, &status, 0);
        *killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

SlotItemReferenceHolder& slotOf(ink::Engine& engine, const char* item) {
    return *ShopManager::instance->slotOf(engine.library().load<Item>(item));
}

void openShop(ink::Engine& engine) {
    std::string error;
    if (!engine.loadSceneNow("Menu", &error)) _exit(103);
    engine.runFrames(1);
    engine.scene().find("Menu")->get<MainMenu>()->ChangeState("Shop");
    engine.runFrames(2);
}

const Change kChanges[] = {
    {"a weapon bought with coins",
     [](ink::test::SceneFixture&, ink::Engine& engine) {
         ink::settings().setInt("coins", 150);
         ink::settings().setInt("level", 9);
         openShop(engine);
     },
     [](ink::Engine& engine) { slotOf(engine, "Shovel").button->click(); }},
    {"a spell bought with fearters",
     [](ink::test::SceneFixture&, ink::Engine& engine) {
         ink::settings().setInt("fearters", 40);
         ink::settings().setInt("level", 9);
         openShop(engine);
     },
     [](ink::Engine& engine) { slotOf(engine, "Stave").button->click(); }},
    {"potions",
     [](ink::test::SceneFixture&, ink::Engine& engine) {
         ink::settings().setInt("coins", 170);
         openShop(engine);
         auto* elixir = dynamic_cast<Items::Bottle*>(engine.library().load<Item>("Elixir"));
         for (int i = 0; i < 3; ++i) BottleBuyHandler::GetHandler(elixir)->AddBottle();
     },
     [](ink::Engine& engine) { slotOf(engine, "Elixir").button->click(); }},
    {"a level's tally that gives two levels",
     [](ink::test::SceneFixture& f, ink::Engine& engine) {
         ink::settings().setInt("coins", 5);
         if (!ink::test::loadScene(engine,
                                   levels_test::levelScene(
                                       R"("minute": 1, "second": 0, "location": 1, "number": 1, "BonusExp": 50)", true))
                  .empty())
             _exit(104);
         engine.runFrames(1);
         Map::expOnMap = 300;
         Map::coinsOnMap = 14;
         Map::fearterOnMap = 2;
         (void)f;
     },
     [](ink::Engine&) { EventSystem::TriggerEvent(EventKey::LevelCompleted); }},
    {"a level-up accepted",
     [](ink::test::SceneFixture&, ink::Engine& engine) {
         if (!ink::test::loadScene(engine, R"({"objects": [
                {"name": "Bus", "components": [{"type": "EventSystem"}]},
                {"name": "Player", "tag": "Player", "components": [{"type": "Stats", "healtPoint": 100, "armor": 0}]},
                {"template": "UI/PanelLevelUp"}]})")
                  .empty())
             _exit(105);
         engine.runFrames(1);
         Map::isFinished = true;
         UpgradeSystem::AddExp(150);
         engine.runGameSeconds(1.1);
         auto* panel = engine.scene().find("PanelLevelUp")->get<UpgradeSystem>();
         auto row = [&](const char* name) {
             return engine.scene()
                 .find("PanelLevelUp")
                 ->findChild("Window")
                 ->findChild("Rows")
                 ->findChild(name)
                 ->get<UpgradableProperty>();
         };
         row("Health")->Add();
         row("Armor")->Add();
         (void)panel;
     },
     [](ink::Engine& engine) { engine.scene().find("PanelLevelUp")->get<UpgradeSystem>()->AcceptChanges(); }},
};

TEST(AtomicChanges, AKillAtAnyWriteLeavesTheWholeChangeOrNone) {
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.name);
        ink::test::TempDir before, after;
        bool killed = false;
        // The change made whole, and the state it started from.
        const int writes = AtomicChange::runChild(c, after.path(), 0, &killed);
        ASSERT_FALSE(killed);
        ASSERT_GE(writes, 2) << "a change of one key tests nothing here";
        ASSERT_LT(writes, 100) << "the child failed: " << writes;
        AtomicChange::runChild(c, before.path(), 1, &killed);
        ASSERT_TRUE(killed);
        const Snapshot was = snapshot(before.path());
        const Snapshot done = snapshot(after.path());
        ASSERT_NE(was, done) << "the change wrote nothing to disk";

        for (int dieAt = 1; dieAt <= writes; ++dieAt) {
            SCOPED_TRACE("killed at write " + std::to_string(dieAt) + " of " + std::to_string(writes));
            ink::test::TempDir dir;
            AtomicChange::runChild(c, dir.path(), dieAt, &killed);
            ASSERT_TRUE(killed);
            EXPECT_EQ(snapshot(dir.path()), was) << "part of the change reached the disk";
        }
        ink::test::TempDir dir;
        AtomicChange::runChild(c, dir.path(), -1, &killed);
        ASSERT_TRUE(killed);
        EXPECT_EQ(snapshot(dir.path()), done) << "a committed change was lost";
    }
}

}  // namespace
