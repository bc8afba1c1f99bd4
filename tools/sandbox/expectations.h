// Checks a scenario's expectations as its run goes on: after each look at the world, against the world
// and the events recorded so far, and once more when the run ends.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine_sim/world.h"
#include "tools/sandbox/event.h"
#include "tools/sandbox/scenario.h"
#include "tools/sandbox/world_builder.h"

namespace sandbox {

class Expectations {
public:
    Expectations(const Scenario& scenario, const sim::World& world, const Built& built);

    // After a look at the world: `events` is the whole record so far.
    void look(const std::vector<Event>& events);
    // The run has ended at the world's time.
    void finish();
    // Each expectation that did not hold, as "file:line:column: expected ..., saw ... at t=...".
    // In the order of the file; complete once the run has finished.
    const std::vector<std::string>& failures() const { return m_messages; }

private:
    struct Progress {
        bool decided = false;
        int64_t count = 0;                // Events: counted so far
        std::optional<int64_t> result;    // Call: the last matching call's result, once there was one
        std::vector<std::string> passed;  // Passed: the states entered so far, each once
    };
    struct Seen {
        bool holds = false;
        std::string value;
    };

    void follow(const ExpectSpec& expect, Progress& progress, const Event& event) const;
    Seen see(const ExpectSpec& expect, const Progress& progress) const;
    void judge(const ExpectSpec& expect, Progress& progress);
    void fail(const ExpectSpec& expect, Progress& progress, const std::string& saw);
    bool machineMatches(const ExpectSpec& expect, const sim::SmartObject& machine) const;
    Seen seeState(const ExpectSpec& expect) const;
    Seen seeVariable(const ExpectSpec& expect) const;
    Seen seeUnits(const ExpectSpec& expect) const;

    const Scenario& m_scenario;
    const sim::World& m_world;
    const Built& m_built;
    std::vector<Progress> m_progress;
    std::size_t m_followed = 0;  // events looked at
    struct Failure {
        int32_t line;
        int32_t column;
        std::string text;
    };
    std::vector<Failure> m_failures;
    std::vector<std::string> m_messages;
};

}  // namespace sandbox
