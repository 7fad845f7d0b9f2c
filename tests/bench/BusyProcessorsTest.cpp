// SPDX-License-Identifier: GPL-3.0-or-later
#include "BusyProcessors.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using qm::bench::BusyProcessors;

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The fields of /proc/<pid>/stat after the command's closing parenthesis,
// from the state on; empty once the process is gone.
std::vector<std::string> statFields(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line) || line.rfind(')') == std::string::npos)
        return {};
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

// The loops take processors from the engine beside them, never its memory: a
// loop that shared this process's pages copy-on-write would make each page
// written next fault, and the engine's first run under the load would pay
// for every one.
TEST(BusyProcessors, PagesWrittenBesideTheLoopsTakeNoFault)
{
    const std::size_t bytes = 64u << 20;
    std::vector<char> buffer(bytes, 1);
    const BusyProcessors load({qm::bench::allowedProcessors().front()});
    const long before = minorFaults();
    std::memset(buffer.data(), 2, bytes);
    const long faults = minorFaults() - before;
    // 16,384 pages: one fault each if they were shared.
    EXPECT_LT(faults, 1'000);
}

TEST(BusyProcessors, EachLoopSpinsOnItsProcessorAtItsNicenessUntilTheObjectEnds)
{
    const int processor = qm::bench::allowedProcessors().back();
    std::vector<pid_t> children;
    {
        const BusyProcessors load({processor}, 19);
        children = load.children();
        ASSERT_EQ(children.size(), 1u);
        // Its exec and settings are done within moments; the loop itself
        // makes no system call, so it is running whenever it is looked at.
        std::vector<std::string> fields;
        for (int attempt = 0; attempt < 200; ++attempt) {
            fields = statFields(children.front());
            if (fields.size() > 36 && fields[0] == "R" && fields[16] == "19" && fields[36] == std::to_string(processor))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_GT(fields.size(), 36u);
        EXPECT_EQ(fields[0], "R");
        // Field 19 (nice) and 39 (processor) of the stat line.
        EXPECT_EQ(fields[16], "19");
        EXPECT_EQ(fields[36], std::to_string(processor));
    }
    EXPECT_TRUE(statFields(children.front()).empty());
}

} // namespace
