// The exit statuses of warloom-sandbox, for a run of one scenario and for a suite (`test`).
#pragma once

namespace sandbox {

constexpr int kMet = 0;       // the run completed and met the scenario's expectations; every scenario did
constexpr int kNoPlugin = 1;  // the plug-in cannot be loaded
constexpr int kBadInput = 2;  // bad usage or a bad scenario: nothing run, nothing written
constexpr int kNotMet = 3;    // an expectation did not hold; some scenario did not meet its expectation

}  // namespace sandbox
