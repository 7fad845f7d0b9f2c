// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/TemporaryFileSweeper.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Reports `removed` leftovers on every sweep.
class FakeTemporaryFileSweeper final : public TemporaryFileSweeper, public CallRecorder {
public:
    explicit FakeTemporaryFileSweeper(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("temporaryFiles", journal)
    {
    }
    int removed = 0;

    int sweep(double maxAgeSeconds) override
    {
        record(QStringLiteral("sweep(%1)").arg(maxAgeSeconds));
        return removed;
    }
};

} // namespace qm::test
