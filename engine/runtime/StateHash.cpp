/*
 * Feeds the engine's clock, random source and scene summary into a running hash, and writes a
 * finished hash as text.
 */
#include "engine/runtime/StateHash.h"

#include "engine/random/Random.h"
#include "engine/runtime/Engine.h"

namespace ink {

void hashEngineState(Engine& engine, StateHash& hash) {
    Clock& clock = engine.clock();
    hash.add(static_cast<std::uint64_t>(clock.frameCount()));
    hash.add(static_cast<std::uint64_t>(clock.fixedStepCount()));
    hash.add(clock.time());
    hash.add(clock.realtime());
    hash.add(clock.timeScale());
    hash.add(clock.fixedDeltaTime());
    hash.add(clock.paused());
    hash.add(random().stateWord());
    hash.add(random().streamWord());
    hash.add(engine.scene().name());
    hash.add(static_cast<std::uint64_t>(engine.scene().objectCount()));
}

std::string_view hashText(std::uint64_t hash, char (&buffer)[17]) {
    static constexpr char kDigits[] = "0123456789abcdef";
    // Fills from the right, since the lowest four bits come off first: 0x1f puts 'f' at 15, '1' at
    // 14 and zeros before them.
    for (int i = 15; i >= 0; --i) {
        buffer[i] = kDigits[hash & 0xF];
        hash >>= 4;
    }
    buffer[16] = '\0';
    return {buffer, 16};
}

}  // namespace ink
