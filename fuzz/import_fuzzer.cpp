// libFuzzer's entry point for `save import` (see FuzzTargets.h).
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    inkfuzz::importInput(data, size);
    return 0;
}
