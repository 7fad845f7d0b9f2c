// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/MainThread.h"
#include "core/roles/TemporaryFileSweeper.h"
#include "support/fakes/CallRecorder.h"

#include <atomic>

namespace qm::test {

// Reports `removed` leftovers on every sweep, and notes the age it was given
// and whether it ran off the main thread.
class FakeTemporaryFileSweeper final : public TemporaryFileSweeper, public CallRecorder {
public:
    explicit FakeTemporaryFileSweeper(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("temporaryFiles", journal)
    {
    }
    int removed = 0;
    std::atomic<double> lastMaxAge = -1;
    std::atomic_bool sweptOffMain = false;

    int sweep(double maxAgeSeconds) override
    {
        lastMaxAge = maxAgeSeconds;
        sweptOffMain = !isMainThread();
        record(QStringLiteral("sweep"));
        return removed;
    }
};

} // namespace qm::test
