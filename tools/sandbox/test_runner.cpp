/*
 * Runs a suite of scenario files as child processes of a program and reports on them. gather turns
 * the given paths into files, and paths it cannot use into Bad outcomes. runTests keeps only the
 * files of the chosen shard, and runAll runs them several at a time, with judge turning each
 * child's exit status and standard error into a verdict. Outcomes print in file order, a summary
 * follows, then an optional JUnit XML file. The result is kMet only when every outcome is passed
 * or a known failure.
 */
#include "tools/sandbox/test_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/sandbox/child_process.h"
#include "tools/sandbox/exit_status.h"
#include "tools/sandbox/output_file.h"

namespace sandbox {

namespace {

// printSummary counts verdicts in an array of five indexed by the enum's value, so a new verdict
// needs that array enlarged.
enum class Verdict { Passed, KnownFailure, Failed, Bad, Broken };

struct Outcome {
    std::string path;
    Verdict verdict = Verdict::Broken;
    std::string detail;  // the first failure, the first mistake, or why the run broke
    std::string errors;  // all the run wrote to standard error
    double seconds = 0;
};

const char* verdictWord(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Passed: return "passed";
    case Verdict::KnownFailure: return "known";
    case Verdict::Failed: return "FAILED";
    case Verdict::Bad: return "BAD";
    case Verdict::Broken: return "BROKEN";
    }
    // Reached only by a value outside the five enumerators.
    return "";
}

// Known failures count as met: they fail neither the suite nor the JUnit report, where their
// detail goes to system-out.
bool met(Verdict verdict)
{
    return verdict == Verdict::Passed || verdict == Verdict::KnownFailure;
}

// A stable slice of a name: the same scenario falls in the same shard whatever else is in the suite.
uint32_t nameHash(const std::string& name)
{
    uint32_t hash = 2166136261u;  // FNV-1a
    // Each byte is taken as unsigned char, so characters above 0x7F hash the same whether char is
    // signed or not.
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

// The scenario files of the paths: a file as given, a folder's *.toml files at any depth, in order.
// A path that is neither is an outcome already.
std::vector<std::string> gather(const std::vector<std::string>& paths, std::vector<Outcome>& missing)
{
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        std::error_code error;
        // The error_code overloads throw nothing; a path whose check fails is tried with exists
        // and becomes a Bad outcome if that fails too.
        if (!std::filesystem::is_directory(path, error)) {
            if (std::filesystem::exists(path, error))
                files.push_back(path);
            else
                missing.push_back({path, Verdict::Bad, "no such file or folder", {}, 0});
            continue;
        }
        std::vector<std::string> found;
        // Iteration stops at the first error. Files found before it are still run, and the folder
        // also gets a Bad outcome.
        for (auto entry = std::filesystem::recursive_directory_iterator(path, error);
             !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
            if (entry->is_regular_file(error) && entry->path().extension() == ".toml")
                found.push_back(entry->path().generic_string());
        if (error)
            missing.push_back({path, Verdict::Bad, "cannot read the folder: " + error.message(), {}, 0});
        // Each folder's files are sorted so the order does not hang on the file system's listing;
        // files given directly keep their place among the paths.
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

// The first line of the run's report that holds `mark`, or else its first line.
std::string lineWith(const std::string& errors, const std::string& mark)
{
    // With mark ": expected " and errors "a\nb: expected 3\n", the result is "b: expected 3". An
    // empty mark matches the first line. With no match the result is the first non-empty line,
    // since first is replaced while it is still empty.
    std::size_t start = 0;
    std::string first;
    while (start < errors.size()) {
        // find gives npos for a last line without a newline; the min clamps it to the end.
        const std::size_t end = std::min(errors.find('\n', start), errors.size());
        const std::string line = errors.substr(start, end - start);
        if (line.find(mark) != std::string::npos)
            return line;
        if (first.empty())
            first = line;
        start = end + 1;
    }
    return first;
}

Outcome judge(const std::string& path, const ChildResult& run)
{
    // The outcome starts as Broken with the child's own reason, and stays so when the child did
    // not start or its status is negative.
    Outcome outcome{path, Verdict::Broken, run.why, run.errors, run.seconds};
    if (!run.started || run.status < 0)
        return outcome;
    switch (run.status) {
    case kMet: {
        // A met run whose standard error holds the known-failure mark is reported as known, with
        // that line as detail.
        const bool known = run.errors.find("a known failure: ") != std::string::npos;
        outcome.verdict = known ? Verdict::KnownFailure : Verdict::Passed;
        outcome.detail = known ? lineWith(run.errors, "a known failure: ") : "";
        break;
    }
    case kNotMet:
        outcome.verdict = Verdict::Failed;
        outcome.detail = lineWith(run.errors, ": expected ");
        break;
    case kBadInput:
        outcome.verdict = Verdict::Bad;
        outcome.detail = lineWith(run.errors, ": ");
        break;
    // The verdict stays Broken; only the detail changes.
    case kNoPlugin:
        outcome.detail = lineWith(run.errors, "cannot load");
        break;
    default:
        // Any other status, e.g. 3 with errors "x\ny", gives "exit status 3: x".
        outcome.detail = "exit status " + std::to_string(run.status) +
                         (run.errors.empty() ? "" : ": " + lineWith(run.errors, ""));
        break;
    }
    return outcome;
}

std::string secondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

void printOutcome(const Outcome& outcome)
{
    std::string word = verdictWord(outcome.verdict);
    // Padding to 8 characters lines up the paths, since the longest word has 6.
    word.resize(8, ' ');
    std::string line = word + outcome.path + " (" + secondsText(outcome.seconds) + ")";
    if (!outcome.detail.empty())
        line += ": " + outcome.detail;
    std::printf("%s\n", line.c_str());
    // Flushing shows each line as its run finishes even when standard output is piped.
    std::fflush(stdout);
}

std::string xmlText(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default:
            // XML 1.0 allows no other control characters, not even as references.
            escaped += static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t' && c != '\r' ? '?' : c;
        }
    }
    return escaped;
}

std::string junitXml(const std::vector<Outcome>& outcomes, double seconds)
{
    int failures = 0;
    int errors = 0;
    std::string cases;
    for (const Outcome& outcome : outcomes) {
        // std::to_string prints the seconds with six decimals.
        cases += "    <testcase classname=\"warloom-sandbox\" name=\"" + xmlText(outcome.path) + "\" time=\"" +
                 std::to_string(outcome.seconds) + "\"";
        if (met(outcome.verdict)) {
            cases += outcome.detail.empty() ? "/>\n" : "><system-out>" + xmlText(outcome.detail) + "</system-out></testcase>\n";
            continue;
        }
        const bool failed = outcome.verdict == Verdict::Failed;
        (failed ? failures : errors) += 1;
        const char* tag = failed ? "failure" : "error";
        cases += ">\n      <" + std::string(tag) + " message=\"" + xmlText(outcome.detail) + "\">" +
                 xmlText(outcome.errors) + "</" + tag + ">\n    </testcase>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites>\n  <testsuite name=\"scenarios\" tests=\"" +
           std::to_string(outcomes.size()) + "\" failures=\"" + std::to_string(failures) + "\" errors=\"" +
           std::to_string(errors) + "\" time=\"" + std::to_string(seconds) + "\">\n" + cases +
           "  </testsuite>\n</testsuites>\n";
}

// Runs the files, `options.jobs` at once; outcomes are printed in the files' order as soon as those
// before them are done.
std::vector<Outcome> runAll(const std::vector<std::string>& files, const TestOptions& options)
{
    std::vector<std::vector<std::string>> runs;
    for (const std::string& file : files) {
        // Each child gets the extra arguments, then --quiet and the file; runs[i] belongs to
        // files[i].
        runs.push_back(options.extra);
        runs.back().insert(runs.back().end(), {"--quiet", file});
    }
    std::vector<Outcome> outcomes(files.size());
    std::vector<bool> done(files.size(), false);
    std::size_t printed = 0;
    // The callback gets the index of the run that finished. printed advances only over a
    // contiguous prefix of done runs: if run 2 ends before runs 0 and 1, it is held until both
    // have been printed.
    runChildren(options.program, runs, options.jobs, options.play, [&](std::size_t run, ChildResult result) {
        outcomes[run] = judge(files[run], result);
        done[run] = true;
        for (; printed < files.size() && done[printed]; ++printed)
            printOutcome(outcomes[printed]);
    });
    return outcomes;
}

void printSummary(const std::vector<Outcome>& outcomes, double seconds)
{
    int counts[5] = {};
    for (const Outcome& outcome : outcomes)
        ++counts[static_cast<int>(outcome.verdict)];
    std::string summary = std::to_string(outcomes.size()) + (outcomes.size() == 1 ? " scenario: " : " scenarios: ") +
                          std::to_string(counts[static_cast<int>(Verdict::Passed)]) + " passed";
    // Passed is always shown, the others only when nonzero, e.g. "3 scenarios: 2 passed, 1 failed
    // (0.52 s)".
    const std::pair<Verdict, const char*> others[] = {{Verdict::KnownFailure, "known failures"},
                                                      {Verdict::Failed, "failed"},
                                                      {Verdict::Bad, "bad"},
                                                      {Verdict::Broken, "broken"}};
    for (const auto& [verdict, word] : others)
        if (counts[static_cast<int>(verdict)] > 0)
            summary += ", " + std::to_string(counts[static_cast<int>(verdict)]) + " " + word;
    std::printf("%s (%s)\n", summary.c_str(), secondsText(seconds).c_str());
}

}  // namespace

bool parseShard(const std::string& text, int& shard, int& shards)
{
    const std::size_t slash = text.find('/');
    // Accepts only digits with one slash between them, 1 to 6 digits on each side, so stoi cannot
    // overflow an int.
    if (slash == std::string::npos || slash == 0 || slash + 1 == text.size() ||
        text.find_first_not_of("0123456789/") != std::string::npos || text.find('/', slash + 1) != std::string::npos ||
        slash > 6 || text.size() - slash - 1 > 6)
        return false;
    shard = std::stoi(text.substr(0, slash));
    shards = std::stoi(text.substr(slash + 1));
    // "2/5" gives shard 2 of 5; "0/3" and "3/2" are refused, and so is any zero count of shards.
    return shard >= 1 && shard <= shards;
}

int runTests(const TestOptions& options)
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<Outcome> outcomes;
    // Paths that could not be used are printed at once and are never sharded out, so every shard
    // reports them.
    std::vector<std::string> files = gather(options.paths, outcomes);
    for (const Outcome& missing : outcomes)
        printOutcome(missing);
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&](const std::string& file) {
                                   // A file is kept when its hash modulo the shard count equals
                                   // the shard less one: a hash of 17 with 5 shards gives 2, so
                                   // shard 3 runs it.
                                   return nameHash(file) % static_cast<uint32_t>(options.shards) !=
                                          static_cast<uint32_t>(options.shard - 1);
                               }),
                files.end());
    std::vector<Outcome> ran = runAll(files, options);
    outcomes.insert(outcomes.end(), ran.begin(), ran.end());
    // The time counts gathering and every run, but not writing the JUnit file.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printSummary(outcomes, seconds);
    std::string error;
    // A JUnit file that cannot be written turns the result into kBadInput, even when every
    // scenario met.
    if (!options.junit.empty() && !writeWhole(options.junit, junitXml(outcomes, seconds), error)) {
        std::fprintf(stderr, "warloom-sandbox: %s\n", error.c_str());
        return kBadInput;
    }
    // all_of is true over no outcomes, so an empty suite returns kMet.
    const bool allMet = std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return met(o.verdict); });
    return allMet ? kMet : kNotMet;
}

}  // namespace sandbox
