// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in benchmark whose one comparison comes out as its argument says
// ("met", "missed" or "unmeasured"), exiting with the full run's status: CTest
// runs it as it runs the benchmarks, to show how it counts each status.
#include "Verdict.h"

#include <cstring>

int main(int argc, char** argv)
{
    qm::bench::Verdict verdict;
    const char* outcome = argc > 1 ? argv[1] : "";
    if (std::strcmp(outcome, "unmeasured") == 0)
        verdict.unmeasured("the probe was told to measure nothing");
    else
        verdict.require(std::strcmp(outcome, "met") == 0, "the probe's target");
    return verdict.status(false);
}
