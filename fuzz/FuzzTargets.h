// The bodies of the fuzz targets, apart from libFuzzer's entry point, so that
// the normal tests can run every input the fuzzer ever crashed on through
// the very same code, with any compiler.
//
// Each body returns normally for any input it handles as it should (loaded,
// or refused with a clear error) and aborts on a broken promise; the
// sanitizers catch the rest.
#pragma once

#include <cstddef>
#include <cstdint>

namespace inkfuzz {

// The content loader: the bytes as a scene (built and run a few frames), an
// animation clip, an animation controller and an object template, each with
// the shipped content folder behind it for what they refer to.
void contentInput(const std::uint8_t* data, std::size_t size);

// `save import`: the bytes as an export file; what is accepted goes into a
// store on disk, is read back, exported and imported again, and must come
// back the same.
void importInput(const std::uint8_t* data, std::size_t size);

}  // namespace inkfuzz
