/*
 * Builds a Scenario from TOML text and gathers every problem it finds rather than stopping at the
 * first one. readScenario loads the file's bytes and passes them to readScenarioText.
 * readScenarioText first screens the raw text with findTextFault, then parses it and walks the
 * root table through readTop. ReaderState carries three things through that walk: the scenario
 * under construction, the problem list tagged with the file name, and a name lookup of the
 * declared functions. Each result returns the scenario together with the problems, so callers
 * judge success by the problem list.
 */
#include "tools/sandbox/scenario_reader.h"

#include <fstream>
#include <sstream>

#include "tools/sandbox/reader_state.h"
#include "tools/sandbox/scenario_text.h"

namespace sandbox {

// The lookup stores pointers into `declared`, so that vector must outlive the state.
ReaderState::ReaderState(const std::string& file, const std::vector<sim::DeclaredFunction>& declared)
    : problems(file)
{
    scenario.file = file;
    for (const sim::DeclaredFunction& function : declared)
        functions.emplace(function.name, &function);
}

// A linear search where the first type with the name wins; null when none matches.
const UnitTypeSpec* ReaderState::unitType(const std::string& name) const
{
    for (const UnitTypeSpec& type : scenario.unitTypes)
        if (type.name == name)
            return &type;
    return nullptr;
}

const VariableSpec* ReaderState::variable(const std::string& name) const
{
    for (const VariableSpec& variable : scenario.variables)
        if (variable.name == name)
            return &variable;
    return nullptr;
}

namespace {

void readTop(const toml::table& root, ReaderState& state)
{
    Fields top(root, state.problems, "the scenario");
    int32_t seed = 1;
    // The range 0..INT32_MAX keeps the cast below value-preserving.
    top.integer("seed", seed, 0, INT32_MAX);
    state.scenario.seed = static_cast<uint32_t>(seed);
    readWorld(top, state);
    readRun(top, state);
    readScript(top, state);
    readExpectations(top, state);
    readWatches(top, state);
}

}  // namespace

ReadResult readScenarioText(const std::string& text, const std::string& file,
                            const std::vector<sim::DeclaredFunction>& declared)
{
    ReaderState state(file, declared);
    // A text fault stops before parsing, so exactly one problem is reported, placed where
    // findTextFault counted it.
    if (const std::optional<TextFault> fault = findTextFault(text)) {
        state.problems.add(toml::source_position{fault->line, fault->column}, fault->message);
        return {state.scenario, state.problems.all()};
    }
    try {
        const toml::table root = toml::parse(text, file);
        readTop(root, state);
    } catch (const toml::parse_error& error) {
        // A syntax error ends reading; nothing of the table reaches the scenario.
        state.problems.add(error.source().begin, "syntax error: " + std::string(error.description()));
    }
    return {state.scenario, state.problems.all()};
}

ReadResult readScenario(const std::string& path, const std::vector<sim::DeclaredFunction>& declared)
{
    // Binary mode hands the bytes over untranslated, so findTextFault sees each CR and LF as
    // written.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Problems problems(path);
        // There is no text to point into, so the problem is placed at 1:1.
        problems.add(toml::source_position{1, 1}, "cannot open the scenario file");
        return {Scenario{}, problems.all()};
    }
    std::ostringstream text;
    text << file.rdbuf();
    return readScenarioText(text.str(), path, declared);
}

}  // namespace sandbox
