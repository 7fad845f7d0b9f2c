// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/HistoryViewWindow.h"

#include <QStringList>

namespace qm::test {

// The library view's window: the requested item is set by the test; the calls
// are recorded in order.
class FakeHistoryViewWindow final : public HistoryViewWindow {
public:
    std::optional<QUuid> initialSelection() const override { return requested; }
    void openHistoryFolder() override { calls.append(QStringLiteral("openHistoryFolder")); }
    void continueLeaving() override { calls.append(QStringLiteral("continueLeaving")); }

    std::optional<QUuid> requested;
    QStringList calls;
};

} // namespace qm::test
