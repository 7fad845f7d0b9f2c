// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

namespace qm {

// A function that may run only on the main thread says so with
// QM_EXPECT_MAIN_THREAD() as its first statement. The check is compiled into
// every build (Q_ASSERT is not, in the optimised builds the tests run): a call
// from another thread is logged once per place in the application, and ends
// the process in the test programs, which make broken contracts fatal at start,
// so the suite finds a caller on the wrong thread instead of a rare race.
// Nothing is checked before the application object exists or after it has gone.
#define QM_EXPECT_MAIN_THREAD()                                                                \
    do {                                                                                       \
        static std::atomic_bool qmThreadContractReported{false};                               \
        ::qm::expectMainThread(__FILE__, __LINE__, static_cast<const char*>(__func__),         \
                               qmThreadContractReported);                                      \
    } while (false)

void expectMainThread(const char* file, int line, const char* function, std::atomic_bool& reported);

// Whether a broken contract ends the process (true in the test programs).
void setThreadContractsFatal(bool fatal);

} // namespace qm
