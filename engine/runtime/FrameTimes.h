// Where a frame's wall-clock time went, for the developer's readout and for
// measuring a run in the window. Measured only when the engine runs with
// dev and has a wall clock (EngineConfig::wallClock): the core reads no
// clock of its own, and a normal run has no use for the figures.
// Nothing the simulation does reads these figures, so measuring never
// changes a run.
#pragma once

#include <vector>

namespace ink {

struct FrameTimes {
    // Seconds of wall time, per part of Engine::step.
    // The modules' fixed steps: the world's bodies, joints and contacts,
    // with the contact and area callbacks they deliver.
    double physics = 0;
    // Components and routines: first runs, onPhysicsStep, onFrame, routine
    // resumes, delayed calls, onLateFrame and the modules' late pass.
    double game = 0;
    // The modules' animation pass.
    double animation = 0;
    // The modules' drawing pass (the picture is presented inside it).
    double drawing = 0;
    // The whole step, start to end (destruction and scene loads included).
    double work = 0;
    // From the start of the previous step to the start of this one: what a
    // person sees as the frame's length. 0 on the first measured frame.
    double interval = 0;
};

// The value below which `fraction` (0..1) of `values` lie, by the nearest
// rank (0.95: the 95th percentile); 0 for no values.
double percentileOf(std::vector<double> values, double fraction);

}  // namespace ink
