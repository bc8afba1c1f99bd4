// `warloom-sandbox test`: runs the scenarios of files and folders as tests, several at once, each in a
// process of its own, and says which met their expectations.
#pragma once

#include <string>
#include <vector>

#include "tools/sandbox/child_process.h"

namespace sandbox {

struct TestOptions {
    std::vector<std::string> paths;  // scenario files, and folders searched for *.toml
    int jobs = 1;                    // scenarios run at once
    std::string junit;               // JUnit XML report, "" for none
    int shard = 1;                   // run the shard-th of `shards` stable slices
    int shards = 1;
    std::string program;             // this program, run once per scenario
    PlayCommand play;                // or, where a process can copy itself, what the copy runs
    std::vector<std::string> extra;  // options handed to each run (such as --plugin PATH)
};

// Prints a line per scenario and a summary; 0 when every scenario met its expectation, 3 otherwise,
// 2 when a report cannot be written.
int runTests(const TestOptions& options);

// Reads "K/N" with 1 <= K <= N.
bool parseShard(const std::string& text, int& shard, int& shards);

}  // namespace sandbox
