#include "app/inkblade/Commands.h"

namespace inkblade {

// There is no window yet: a windowed run is a headless run.
int runWindowed(const CommonOptions& common, const RunOptions& run) { return runHeadless(common, run); }

}  // namespace inkblade
