// The name of the stun label's copy under a stunned enemy, shared by the
// stun and the death, which both take it down.
#pragma once

namespace enemy_label {
inline constexpr const char* kLabelName = "Stunned Label(Clone)";
}  // namespace enemy_label
