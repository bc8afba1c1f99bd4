/*
 * Checks a scenario's expectations against a running world and fails each one at most once, with a
 * message in a compiler's file:line:column form. look is called repeatedly with the whole, growing
 * event list. It feeds only events not yet seen to follow, which builds per-expectation Progress
 * (states entered, last call result, matching event count), and then judges the undecided ones at
 * the world's current time. finish, called once after the run, settles what is still open and
 * orders the messages by position in the file. see answers either from that Progress or from a
 * fresh look at machines, variables or units.
 */
#include "tools/sandbox/expectations.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "common/int_range.h"

namespace sandbox {

namespace {

using What = ExpectSpec::What;
using When = ExpectSpec::When;

// Both bounds are inclusive.
bool within(int64_t value, const Wanted& wanted)
{
    return value >= wanted.low && value <= wanted.high;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string wantedText(const Wanted& wanted)
{
    if (wanted.low == wanted.high)
        return std::to_string(wanted.low);
    if (wanted.high == INT32_MAX)
        return "at least " + std::to_string(wanted.low);
    if (wanted.low == INT32_MIN)
        return "at most " + std::to_string(wanted.high);
    return std::to_string(wanted.low) + " to " + std::to_string(wanted.high);
}

// "a " or "an " before the word, as it sounds: "a unit" but "an unexpected".
std::string article(const std::string& word)
{
    // A word beginning with "uni" takes "a" despite its vowel ("a unit"). An empty word takes "a
    // ".
    return !word.empty() && std::strchr("aeiou", word[0]) && word.rfind("uni", 0) != 0 ? "an " : "a ";
}

// A number of things: "1 unit", "at least 1 unit", "at most 1 unit", "2 units", "0 to 3 units": the noun
// agrees with the number written last.
std::string countedText(const Wanted& wanted, const std::string& noun)
{
    // The noun is singular when the number written last is 1. For example, 0..1 gives "0 to 1
    // unit", 1..INT32_MAX gives "at least 1 unit", and 2..2 gives "2 units".
    const bool one = wanted.high == 1 || (wanted.low == 1 && wanted.high == INT32_MAX);
    return wantedText(wanted) + " " + noun + (one ? "" : "s");
}

std::string momentText(int32_t time)
{
    return "t=" + std::to_string(time);
}

std::string subjectText(const ExpectSpec& expect)
{
    // Names the group when one is given; otherwise it names the kind, as in "a guard machine".
    return expect.group.empty() ? "a " + expect.kind + " machine" : expect.group;
}

std::string valueText(const ExpectSpec& expect)
{
    switch (expect.type) {
    case sim::VarType::Bool:
        return expect.value.flag ? "true" : "false";
    case sim::VarType::Str:
        return quoted(expect.value.text);
    default:
        // A number shows the wanted range, because numeric variables are compared against
        // expect.count, not against a single value.
        return wantedText(expect.count);
    }
}

std::string fieldsText(const std::vector<Argument>& fields)
{
    std::string text;
    for (const Argument& field : fields) {
        // The first field is preceded by " with " and later ones by a space, e.g. " with unit=3
        // name="x"". Bools are written 1 or 0, matching how fieldMatches compares them with
        // recorded numbers.
        text += (text.empty() ? " with " : " ") + field.name + "=";
        if (field.type == sim::VarType::Str)
            text += quoted(field.value.text);
        else if (field.type == sim::VarType::Bool)
            text += field.value.flag ? "1" : "0";
        else
            text += std::to_string(field.value.number);
    }
    return text;
}

// What the expectation wants, in words.
std::string wantedPhrase(const ExpectSpec& expect)
{
    switch (expect.what) {
    case What::State:
        return subjectText(expect) + " in " + quoted(expect.name);
    case What::Passed:
        return subjectText(expect) + " to have passed through " + quoted(expect.name);
    case What::Living:
        return expect.group + " with " + countedText(expect.count, "living unit");
    case What::Nation:
        return expect.group + " of nation " + wantedText(expect.count);
    case What::Inside:
        return countedText(expect.count, "unit") + " of " + expect.group + " inside " + expect.name;
    case What::Variable:
        // With neither group nor kind given, the variable is the script's own (see seeVariable),
        // so no owner is named.
        return (expect.group.empty() && expect.kind.empty() ? "" : subjectText(expect) + "'s ") + "variable " +
               expect.name + " = " + valueText(expect);
    case What::Call:
        return expect.name + (expect.group.empty() ? "" : " on " + expect.group) + " to answer " +
               wantedText(expect.count);
    case What::Events:
        // Exactly "at least 1" reads as "an "unexpected" event". Any other count goes through
        // countedText. A since of 0 is left unsaid.
        return (expect.count.low == 1 && expect.count.high == INT32_MAX ? article(expect.name) + quoted(expect.name) + " event"
                                                                        : countedText(expect.count, quoted(expect.name) + " event")) +
               fieldsText(expect.fields) +
               (expect.since != 0 ? " since " + momentText(expect.since) : "");
    }
    return {};
}

std::string whenPhrase(const ExpectSpec& expect)
{
    switch (expect.when) {
    case When::At:
        return " at " + momentText(expect.time);
    case When::By:
        return " by " + momentText(expect.time);
    case When::From:
        return " from " + momentText(expect.time) + " on";
    case When::End:
        return " at the end";
    case When::Never:
        return "";
    }
    return {};
}

bool fieldMatches(const Event& event, const Argument& wanted)
{
    const Field* field = event.find(wanted.name);
    if (!field)
        return false;
    if (wanted.type == sim::VarType::Str)
        return field->isText && field->text == wanted.value.text;
    const int64_t number = wanted.type == sim::VarType::Bool ? (wanted.value.flag ? 1 : 0) : wanted.value.number;
    return !field->isText && field->number == number;
}

std::string variableText(const sim::Variable& variable)
{
    switch (variable.type) {
    case sim::VarType::Bool:
        return variable.flag ? "true" : "false";
    case sim::VarType::Str:
        return quoted(variable.text.pchar());
    default:
        return std::to_string(variable.number);
    }
}

}  // namespace

Expectations::Expectations(const Scenario& scenario, const sim::World& world, const Built& built)
    : m_scenario(scenario), m_world(world), m_built(built), m_progress(scenario.expectations.size())
{
}

void Expectations::look(const std::vector<Event>& events)
{
    // m_followed persists between calls, so each event is followed once even though the whole list
    // comes every time. The list must therefore only grow. Every expectation sees all new events
    // before any is judged.
    for (; m_followed < events.size(); ++m_followed)
        for (std::size_t i = 0; i < m_progress.size(); ++i)
            follow(m_scenario.expectations[i], m_progress[i], events[m_followed]);
    for (std::size_t i = 0; i < m_progress.size(); ++i)
        if (!m_progress[i].decided)
            judge(m_scenario.expectations[i], m_progress[i]);
}

// The expectations the run left open: those that had to hold at its end, by a time it did not reach,
// or at or from such a time.
void Expectations::finish()
{
    for (std::size_t i = 0; i < m_progress.size(); ++i) {
        const ExpectSpec& expect = m_scenario.expectations[i];
        Progress& progress = m_progress[i];
        // An At that was reached was decided in judge. A From that reached its time and never
        // failed, or a Never that never held, passes here by being skipped.
        if (progress.decided || expect.when == When::Never)
            continue;
        // End and By are checked one last time. A By whose time lay beyond the end of the run can
        // still hold here. At and From whose time never came fail with "the run end".
        if (expect.when == When::End || expect.when == When::By) {
            if (const Seen seen = see(expect, progress); !seen.holds)
                fail(expect, progress, seen.value);
        } else if (m_world.now() < expect.time) {
            fail(expect, progress, "the run end");
        }
    }
    // In the order of the file, as a compiler lists its errors.
    std::stable_sort(m_failures.begin(), m_failures.end(),
                     [](const Failure& a, const Failure& b) { return std::tie(a.line, a.column) < std::tie(b.line, b.column); });
    for (const Failure& failure : m_failures)
        m_messages.push_back(failure.text);
}

void Expectations::judge(const ExpectSpec& expect, Progress& progress)
{
    const bool reached = m_world.now() >= expect.time;
    switch (expect.when) {
    // At is checked only once, at the first look at or after its time. A look that comes late
    // therefore sees the world as it is then.
    case When::At:
        if (reached) {
            progress.decided = true;
            if (const Seen seen = see(expect, progress); !seen.holds)
                fail(expect, progress, seen.value);
        }
        break;
    // Holding at any look before the time decides it for good. It fails only once the time is
    // reached and it still does not hold.
    case When::By:
        if (const Seen seen = see(expect, progress); seen.holds)
            progress.decided = true;
        else if (reached)
            fail(expect, progress, seen.value);
        break;
    // Both are checked at every look from their time on and stay undecided unless they fail. From
    // fails when it stops holding; Never fails when it holds.
    case When::From:
    case When::Never:
        if (!reached)
            break;
        if (const Seen seen = see(expect, progress); seen.holds == (expect.when == When::Never))
            fail(expect, progress, seen.value);
        break;
    // End is left to finish.
    case When::End:
        break;
    }
}

void Expectations::fail(const ExpectSpec& expect, Progress& progress, const std::string& saw)
{
    // Marking the expectation decided is what stops From and Never from failing again at later
    // looks.
    progress.decided = true;
    const std::string wanted = expect.when == When::Never ? "never " + wantedPhrase(expect)
                                                           : wantedPhrase(expect) + whenPhrase(expect);
    // For example: "level.scn:12:5: expected Guards in "alert" by t=300, saw "idle" at t=300".
    m_failures.push_back({expect.line, expect.column,
                          m_scenario.file + ":" + std::to_string(expect.line) + ":" + std::to_string(expect.column) +
                              ": expected " + wanted + ", saw " + saw + " at " + momentText(m_world.now())});
}

bool Expectations::machineMatches(const ExpectSpec& expect, const sim::SmartObject& machine) const
{
    // A kind, when given, takes precedence over the group. A group name absent from m_built.groups
    // matches no machine.
    if (!expect.kind.empty())
        return machine.kind == expect.kind;
    const auto group = m_built.groups.find(expect.group);
    return group != m_built.groups.end() && machine.group == group->second;
}

// Events counted, states passed and calls answered, as the record grows.
void Expectations::follow(const ExpectSpec& expect, Progress& progress, const Event& event) const
{
    switch (expect.what) {
    case What::Passed: {
        // A "machine" event gives a machine's first state in "state", and a "state" event gives
        // the new one in "to". Each state name is kept once, in the order first entered.
        const bool entered = event.kind == "machine" || event.kind == "state";
        const bool ours = expect.kind.empty() ? event.text("group") == expect.group : event.text("kind") == expect.kind;
        const std::string state = event.text(event.kind == "machine" ? "state" : "to");
        if (entered && ours && std::find(progress.passed.begin(), progress.passed.end(), state) == progress.passed.end())
            progress.passed.push_back(state);
        break;
    }
    case What::Call:
        if (event.kind == "call" && event.text("function") == expect.name &&
            (expect.group.empty() || event.text("group") == expect.group)) {
            // Only the latest matching call is kept; an earlier result is overwritten.
            progress.result = event.number("result");
        }
        break;
    case What::Events:
        // Events count only from expect.since and only when every listed field matches. With no
        // fields listed, all_of is true.
        if (event.kind == expect.name && event.time >= expect.since &&
            std::all_of(expect.fields.begin(), expect.fields.end(), [&](const Argument& f) { return fieldMatches(event, f); }))
            ++progress.count;
        break;
    default:
        break;
    }
}

Expectations::Seen Expectations::see(const ExpectSpec& expect, const Progress& progress) const
{
    switch (expect.what) {
    case What::State:
        return seeState(expect);
    case What::Passed: {
        std::string states;
        for (const std::string& state : progress.passed)
            states += (states.empty() ? "" : ", ") + quoted(state);
        // The expectation holds if the named state was ever entered, whether or not the machine is
        // still in it.
        const bool passed = std::count(progress.passed.begin(), progress.passed.end(), expect.name) != 0;
        return {passed, states.empty() ? "no machine" : states};
    }
    case What::Variable:
        return seeVariable(expect);
    case What::Call:
        // With no matching call yet, it fails with "no call".
        return {progress.result && within(*progress.result, expect.count),
                progress.result ? std::to_string(*progress.result) : "no call"};
    case What::Events:
        return {within(progress.count, expect.count), std::to_string(progress.count)};
    default:
        return seeUnits(expect);
    }
}

Expectations::Seen Expectations::seeState(const ExpectSpec& expect) const
{
    Seen seen;
    m_world.smartObjects().forEach([&](int32_t, const sim::SmartObject& machine) {
        if (!machineMatches(expect, machine))
            return;
        // It holds when any matching machine is in the state. The value lists the state of every
        // matching machine.
        seen.holds = seen.holds || machine.state == expect.name;
        seen.value += (seen.value.empty() ? "" : ", ") + quoted(machine.state);
    });
    if (seen.value.empty())
        seen.value = "no machine";
    return seen;
}

// Of the script, or of the machines looked at: it holds when one of them has the value.
Expectations::Seen Expectations::seeVariable(const ExpectSpec& expect) const
{
    // The variable lists to search are the script's own list, or the params list of each matching
    // machine.
    std::vector<int32_t> lists;
    if (expect.group.empty() && expect.kind.empty())
        lists.push_back(m_built.script.id());
    else
        m_world.smartObjects().forEach([&](int32_t, const sim::SmartObject& machine) {
            if (machineMatches(expect, machine))
                lists.push_back(machine.params);
        });
    Seen seen;
    for (const int32_t list : lists) {
        // A negative id means the list lacks the variable. Such lists add nothing, so "no such
        // variable" shows only when machines matched but none had it.
        const int32_t id = m_world.findVariable(list, expect.name.c_str());
        const sim::Variable* variable = id < 0 ? nullptr : m_world.resolve(id);
        if (!variable)
            continue;
        const bool same = variable->type == expect.type;
        if (expect.type == sim::VarType::Bool)
            seen.holds = seen.holds || (same && variable->flag == expect.value.flag);
        else if (expect.type == sim::VarType::Str)
            seen.holds = seen.holds || (same && expect.value.text == variable->text.pchar());
        else  // a number, or the id of the object a variable holds
            seen.holds = seen.holds || (variable->type != sim::VarType::Bool && variable->type != sim::VarType::Str &&
                                        within(variable->number, expect.count));
        seen.value += (seen.value.empty() ? "" : ", ") + variableText(*variable);
    }
    if (seen.value.empty())
        seen.value = lists.empty() ? "no machine" : "no such variable";
    return seen;
}

// Living units, the group's nation (that of its first member, as the engine answers: none for a group
// without units) or the units inside a node.
Expectations::Seen Expectations::seeUnits(const ExpectSpec& expect) const
{
    // std::map::at throws std::out_of_range for a group name, or below for a node name, that is
    // absent from m_built.
    const sim::UnitSet* set = m_world.group(m_built.groups.at(expect.group));
    if (expect.what == What::Nation) {
        // The first listed unit gives the nation, whether or not it is alive.
        const sim::Unit* first = set && !set->units.empty() ? m_world.unit(set->units.front()) : nullptr;
        if (!first)
            return {false, "no unit"};
        return {within(first->nation, expect.count), std::to_string(first->nation)};
    }
    const sim::Node* node = expect.what == What::Inside ? m_world.node(m_built.nodes.at(expect.name)) : nullptr;
    int64_t value = 0;
    if (set)
        for (const int32_t gid : set->units)
            if (const sim::Unit* unit = m_world.unit(gid); unit && unit->alive)
                value += !node || (unit->container < 0 &&
                                   int_range::withinDistance(unit->x, unit->y, node->x, node->y, node->r));
    return {within(value, expect.count), std::to_string(value)};
}

}  // namespace sandbox
