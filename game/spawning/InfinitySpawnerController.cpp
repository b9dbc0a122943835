#include "game/spawning/InfinitySpawnerController.h"
#include "game/save/SavedRanges.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/content/Library.h"
#include "engine/content/Record.h"
#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/store/StoreModule.h"
#include "engine/ui/Strings.h"
#include "engine/ui/Text.h"
#include "game/core/EventSystem.h"
#include "game/core/LevelState.h"
#include "game/spawning/Battleground.h"

namespace {
constexpr const char* kWaveKey = "CurrentWave";
// Past these a configured number is a slip of the keyboard.
constexpr int kMostAtOnce = 1000;
constexpr int kMostPerWaveStep = 10000;
// A wave never holds more than this, however far a run has come: the count
// grows without end and must not wrap round.
constexpr long long kMostInWave = 1000000;

std::string templateOf(Wrag kind) { return "Enemies/" + ink::enumName(kind); }

// A level controller that has ended its level stops the waves; a bare
// scene without one (tools, tests) keeps them going.
bool levelRuns() { return !LevelState::hasMap() || LevelState::isActive(); }
}  // namespace

void readValue(const ink::Data& d, InfinitySpawnerController::Queue& out, ink::LoadContext& ctx) {
    using Q = InfinitySpawnerController::Queue;
    static const auto record = ink::Record<Q>("a wave template")
                                   .field("the_power_of_the_enemy", &Q::the_power_of_the_enemy)
                                   .range(0, 1000)
                                   .field("enemyTypes", &Q::enemyTypes);
    record.read(d, out, ctx);
}

INK_COMPONENT(InfinitySpawner) {}

INK_COMPONENT(InfinitySpawnerController) {
    c.field("QueueEnamies", &InfinitySpawnerController::QueueEnamies);
    c.field("MaxEnemyForFirstWave", &InfinitySpawnerController::MaxEnemyForFirstWave).range(0, kMostPerWaveStep);
    c.field("IncrementEnemiesForWave", &InfinitySpawnerController::IncrementEnemiesForWave).range(0, kMostPerWaveStep);
    c.field("EnemyOneTime", &InfinitySpawnerController::EnemyOneTime).range(0, kMostAtOnce);
    c.op("StartNextWave", &InfinitySpawnerController::StartNextWave);
    // A wave is made in the middle of play: whatever keeps it from being
    // formed must stop the scene from loading instead.
    c.check([](InfinitySpawnerController& s, ink::LoadContext& ctx) {
        if (s.QueueEnamies.empty())
            ctx.fail("InfinitySpawnerController.QueueEnamies", "the endless waves need at least one wave template");
        if (s.EnemyOneTime <= 0)
            ctx.fail("InfinitySpawnerController.EnemyOneTime", "the cap on live enemies must be at least 1");
        if (s.MaxEnemyForFirstWave + s.IncrementEnemiesForWave <= 0)
            ctx.fail("InfinitySpawnerController.IncrementEnemiesForWave",
                     "a wave of no enemies would be cleared at once, for ever");
        for (std::size_t i = 0; i < s.QueueEnamies.size(); ++i) {
            const std::string at = "InfinitySpawnerController.QueueEnamies[" + std::to_string(i) + "].enemyTypes";
            if (s.QueueEnamies[i].enemyTypes.empty()) ctx.fail(at, "a wave template needs at least one enemy kind");
            for (Wrag kind : s.QueueEnamies[i].enemyTypes) {
                ctx.field = at;
                ink::requireTemplate(templateOf(kind), ctx);
            }
        }
        std::vector<InfinitySpawner*> points;
        s.object().getAllInChildren(points, true);
        if (points.empty())
            ctx.fail("InfinitySpawnerController", "the endless waves need at least one InfinitySpawner below it");
    });
}

INK_COMPONENT(NextWaveMessage) {}
INK_COMPONENT(InfinityPullOfDeayh) {}
INK_COMPONENT(WaveReached) {}

// --- the spawner point ----------------------------------------------------

void InfinitySpawner::onFirstRun() {
    if (ink::Object* bg = scene()->find("Battleground"))
        forge_instanse = bg;
    else
        ink::log::info("no Batleground in Scene");
}

void InfinitySpawner::Spawn(Wrag enanies, float power) {
    Spawn(enanies, scene()->engine().library().load<ink::Template>(templateOf(enanies)), power);
}

void InfinitySpawner::Spawn(Wrag enanies, ink::Template* kind, float power) {
    Battleground::globalPower = power;
    enemy = kind;
    // The load check makes this a fault of content changed under a running
    // game; the count still goes down, or the wave would never end.
    if (enemy)
        scene()->instantiate(*enemy, transform().position(), transform().euler(), forge_instanse.get());
    else
        ink::log::error("Нет шаблона врага " + templateOf(enanies));
    if (enemy) Battleground::Child += 1;
    if (InfinitySpawnerController* c = InfinitySpawnerController::instance.get()) c->AllCurrentEnemies -= 1;
}

// --- the controller ---------------------------------------------------------

int InfinitySpawnerController::storedWave() {
    ink::SettingsStore& store = ink::settings();
    if (!store.has(kWaveKey)) return 1;
    // Two defaults that differ tell a stored int from a value of another type.
    const int a = store.getInt(kWaveKey, 0);
    const int b = store.getInt(kWaveKey, 1);
    if (a != b) {
        ink::log::error("Сохранённая волна не читается как число; начинаем с волны 1");
        return 1;
    }
    if (a <= 0) {
        // A wave below 1 would take a template from before the list.
        ink::log::error("Сохранённая волна " + std::to_string(a) + " меньше 1; начинаем с волны 1");
        return 1;
    }
    if (a > saved::kMostWave) return saved::kMostWave;
    return a;
}

int InfinitySpawnerController::templateIndex(int wave, int count) {
    if (count <= 0) return 0;
    if (wave < count) return std::max(wave - 1, 0);
    const int i = wave % count - 1;
    return i == -1 ? count - 1 : i;
}

void InfinitySpawnerController::onCreate() {
    currentWave = storedWave();
    if (!instance) {
        instance = this;
        return;
    }
    if (instance.get() != this) ink::destroy(object());
}

void InfinitySpawnerController::onFirstRun() {
    // A second controller is on its way out and must not start waves.
    if (instance.get() != this) return;
    std::vector<InfinitySpawner*> found;
    object().getAllInChildren(found);
    Spawners.assign(found.begin(), found.end());
    drawnAhead.reserve(kMostDrawnAhead);
    // Every kind a wave may ask for is looked up now, as the scene starts,
    // not by the wave that first draws it.
    for (const Queue& q : QueueEnamies)
        for (Wrag kind : q.enemyTypes) templateFor(kind);
    StartNextWave();
}

void InfinitySpawnerController::StartNextWave() { startRoutine(NextWave()); }

ink::Template* InfinitySpawnerController::templateFor(Wrag kind) {
    for (const auto& [k, t] : templates)
        if (k == kind) return t;
    ink::Template* t = scene()->engine().library().load<ink::Template>(templateOf(kind));
    templates.emplace_back(kind, t);
    return t;
}

// How long "Wave N" shows before the wave's first enemy may come.
constexpr double kAnnouncement = 1.0;

ink::Routine InfinitySpawnerController::NextWave() {
    co_await ink::WaitGame{0.5f};
    NextWaveMessage::SayNextWave();
    // While the wave is announced its first enemies' kinds are drawn, as
    // many draws as the wave would make for them one by one, and a copy of
    // each is made ahead, one a frame, so that releasing them into the
    // fight copies nothing.
    const double announced = scene()->engine().clock().time();
    drawnAhead.clear();
    if (!QueueEnamies.empty() && !Spawners.empty()) {
        const int index = templateIndex(currentWave, static_cast<int>(QueueEnamies.size()));
        const auto& kinds = QueueEnamies[static_cast<std::size_t>(index)].enemyTypes;
        const long long count = static_cast<long long>(MaxEnemyForFirstWave) +
                                static_cast<long long>(IncrementEnemiesForWave) * currentWave;
        const int ahead = static_cast<int>(std::min<long long>(std::min(count, kMostInWave), kMostDrawnAhead));
        if (!kinds.empty())
            for (int n = 0; n < ahead; ++n)
                drawnAhead.push_back(
                    kinds[static_cast<std::size_t>(ink::random().range(0, static_cast<int>(kinds.size()) - 1))]);
        // Two a frame; what the announcement's second leaves is made as it ends.
        std::size_t made = 0;
        while (made < drawnAhead.size()) {
            const bool last = scene()->engine().clock().time() - announced >= kAnnouncement;
            for (int k = 0; made < drawnAhead.size() && (last || k < 2); ++k)
                if (ink::Template* t = templateFor(drawnAhead[made++])) {
                    scene()->keepWarm(*t, 1);
                    ++madeAhead;
                }
            if (made < drawnAhead.size()) co_await ink::NextFrame{};
        }
    }
    const double left = kAnnouncement - (scene()->engine().clock().time() - announced);
    if (left > 0) co_await ink::WaitGame{static_cast<float>(left)};

    if (QueueEnamies.empty() || Spawners.empty()) {
        ink::log::error("Бесконечный режим: нет шаблонов волн или точек появления, волна " +
                        std::to_string(currentWave) + " не начнётся");
        co_return;
    }
    waveIndex = templateIndex(currentWave, static_cast<int>(QueueEnamies.size()));
    WavePower = static_cast<float>(currentWave) * 0.04f + 1;
    const long long count =
        static_cast<long long>(MaxEnemyForFirstWave) + static_cast<long long>(IncrementEnemiesForWave) * currentWave;
    AllEnemies = static_cast<int>(std::min(count, kMostInWave));
    if (AllEnemies < EnemyOneTime) EnemyOneTime = AllEnemies;
    AllCurrentEnemies = AllEnemies;
    const Queue& wave = QueueEnamies[static_cast<std::size_t>(waveIndex)];
    const float power = wave.the_power_of_the_enemy * WavePower;
    {
        // Written as std::to_string would, without a string of its own.
        char line[64];
        const int n = std::snprintf(line, sizeof line, "Power a enemies =x%f", static_cast<double>(power));
        ink::log::info(std::string_view(line, static_cast<std::size_t>(std::clamp(n, 0, 63))));
    }

    std::size_t i = 0, drawn = 0;
    while (AllCurrentEnemies > 0) {
        co_await ink::WaitGame{0.3f};
        // After the player's death nothing more comes: the wave is replayed
        // on the next visit.
        if (!levelRuns()) co_return;
        if (LevelState::held()) continue;
        Battleground::BGLock(static_cast<float>(EnemyOneTime));
        if (Battleground::IsLocked) continue;
        if (i >= Spawners.size()) i = 0;
        const auto& kinds = wave.enemyTypes;
        if (kinds.empty()) {
            ink::log::error("Бесконечный режим: шаблон волны " + std::to_string(waveIndex) + " без врагов");
            co_return;
        }
        const Wrag kind =
            drawn < drawnAhead.size()
                ? drawnAhead[drawn++]
                : kinds[static_cast<std::size_t>(ink::random().range(0, static_cast<int>(kinds.size()) - 1))];
        if (InfinitySpawner* s = Spawners[i].get())
            s->Spawn(kind, templateFor(kind), power);
        else
            AllCurrentEnemies -= 1;  // a point gone from the scene still counts its turn
        ++i;
    }
    startRoutine(WaweMonitoring());
}

ink::Routine InfinitySpawnerController::WaweMonitoring() {
    while (Battleground::Child > 0) {
        co_await ink::WaitGame{0.5f};
        if (!levelRuns()) co_return;
    }
    // A wave the player died in is not paid and not stored as passed.
    if (!levelRuns()) co_return;
    LevelState::addFearters(kFeartersPerWave);
    // The wave count stops where the save's range does.
    if (currentWave < saved::kMostWave) currentWave += 1;
    countPassedWave += 1;
    if (countPassedWave >= kWavesPerAdvert) {
        LevelState::showAdvert();
        countPassedWave = 0;
    }
    ink::settings().setInt(kWaveKey, currentWave);
    StartNextWave();
}

void InfinitySpawnerController::EndRun() {
    if (!LevelState::isEndless() || !LevelState::isActive()) return;
    EventSystem::TriggerEvent(EventKey::PlayerDestroy);
}

// --- the announcement -------------------------------------------------------

void NextWaveMessage::onCreate() {
    ink::Object* child = object().findChild("NextWave");
    mesageObj = child;
    text = child ? child->getInChildren<ink::Text>(true) : nullptr;
    if (!child) ink::log::error("Нет объекта NextWave: волны не объявляются");
}

void NextWaveMessage::SayNextWave() {
    nextWaveMessage = ink::strings::shown("Wave") + " " + std::to_string(InfinitySpawnerController::currentWave);
    if (ink::Object* o = mesageObj.get())
        if (ink::Animator* a = o->get<ink::Animator>()) a->play("NextWaveMessage");
    if (ink::Text* t = text.get()) t->text = nextWaveMessage;
}

void WaveReached::onActivate() {
    if (ink::Text* t = object().get<ink::Text>())
        t->text = ink::strings::shown("Wave") + " " + std::to_string(InfinitySpawnerController::currentWave);
}
