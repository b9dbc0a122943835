#include <chrono>
// Times a step.
inline auto stepStarted() { return std::chrono::steady_clock::now(); }
