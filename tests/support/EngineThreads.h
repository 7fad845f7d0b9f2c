// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace qm::test {

// The threads a real-model test gives an engine's runs: two, since the
// real-model stage runs half as many tests side by side as the machine has
// cores, or the positive count QM_TEST_ENGINE_THREADS names. An engine left
// to its runtime's default takes a thread per core in every test at once.
inline int engineThreads()
{
    bool given = false;
    const int threads = qEnvironmentVariableIntValue("QM_TEST_ENGINE_THREADS", &given);
    return given && threads > 0 ? threads : 2;
}

} // namespace qm::test
