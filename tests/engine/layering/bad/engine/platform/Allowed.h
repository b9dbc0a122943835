#include <chrono>
// The platform layer is where the wall clock may be read.
inline auto now() { return std::chrono::steady_clock::now(); }
