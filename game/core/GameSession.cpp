#include "game/core/GameSession.h"

#include <atomic>

namespace ink {

namespace detail {
std::size_t nextSessionSlot() {
    // Numbers handed out as parts are first named, from static initialisers
    // and threads alike.
    static std::atomic<std::size_t> next{0};
    return next++;
}
}  // namespace detail

namespace {
// The session last found, with its engine: found again on every access
// otherwise. Cleared by the session as it goes, so it never outlives it.
GameSession* g_found = nullptr;
Engine* g_foundFor = nullptr;
}  // namespace

GameSession::~GameSession() {
    if (g_found == this) {
        g_found = nullptr;
        g_foundFor = nullptr;
    }
}

void GameSession::sceneEnded() {
    for (Slot& s : parts_)
        if (s.scene) s.value.reset();
}

GameSession& session() {
    Engine* engine = Engine::currentOrNull();
    if (engine && engine == g_foundFor && g_found) return *g_found;
    if (!engine) {
        // A tool with no engine; nothing of a running game lives here.
        static GameSession toolSession;
        return toolSession;
    }
    GameSession* s = engine->module<GameSession>();
    if (!s) {
        auto made = std::make_unique<GameSession>();
        s = made.get();
        engine->addModule(std::move(made));
    }
    g_found = s;
    g_foundFor = engine;
    return *s;
}

}  // namespace ink
