// SPDX-License-Identifier: GPL-3.0-or-later
#include "BusyProcessors.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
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

std::string allowedList(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("Cpus_allowed_list:", 0) == 0)
            return line.substr(line.find_first_not_of(" \t", 18));
    }
    return {};
}

// vfork returns once the child has exec'd the loop (or ended), and the child
// pins itself and takes its niceness before its exec: all of it is settled
// when the object is made.
TEST(BusyProcessors, EachLoopRunsOnItsProcessorAtItsNicenessUntilTheObjectEnds)
{
    const int processor = qm::bench::allowedProcessors().back();
    std::vector<pid_t> children;
    {
        const BusyProcessors load({processor}, 19);
        children = load.children();
        ASSERT_EQ(children.size(), 1u);
        const std::vector<std::string> fields = statFields(children.front());
        ASSERT_GT(fields.size(), 16u);
        // A child whose settings or exec failed has ended.
        EXPECT_NE(fields[0], "Z");
        // The 19th field of the stat line.
        EXPECT_EQ(fields[16], "19");
        EXPECT_EQ(allowedList(children.front()), std::to_string(processor));
    }
    EXPECT_TRUE(statFields(children.front()).empty());
}

} // namespace
