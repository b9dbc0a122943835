// libFuzzer's entry point for the content loader (see FuzzTargets.h).
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    inkfuzz::contentInput(data, size);
    return 0;
}
