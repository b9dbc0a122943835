// The developer tools of the game (this folder): the level readout, key
// codes, small scene helpers, and the game's lines on the engine's
// developer overlay. Nothing in play depends on them.
#pragma once

namespace ink {
class Engine;
}

// For a run with --dev (nothing otherwise): adds the engine's developer
// overlay to drawing, with the game's lines on it (physics bodies and
// touching contacts, the object pools, the live camera), and with
// `levelReadout` puts the level readout (the template "Levels/DevText") on
// the interface of every map the run loads. A recorded run leaves the
// readout out: its replay plays without --dev, and the scene must match.
// Call before the first scene loads.
void addDevTools(ink::Engine& engine, bool levelReadout);
