#pragma once
// The exit statuses of tervanectl, as scripts rely on them.

namespace tervane::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitDeviceFailure = 1; // no answer, or a wrong answer
inline constexpr int kExitUsageError = 2;    // bad arguments or bad input values
inline constexpr int kExitLocalFailure = 3;  // socket or file trouble on this machine

} // namespace tervane::cli
