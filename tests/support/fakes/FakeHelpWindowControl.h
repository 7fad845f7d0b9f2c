// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/HelpWindowControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Records requests to open the help window without showing one. `open` keeps its context in
// `openedWith`, since its journal entry is just the method name, while `openDiagnostics` puts its
// context text into the entry itself.
class FakeHelpWindowControl final : public HelpWindowControl, public CallRecorder {
public:
    explicit FakeHelpWindowControl(std::shared_ptr<QStringList> journal = {}) : CallRecorder("helpWindow", journal) {}
    QList<FeedbackContext> openedWith;
    void open(FeedbackContext context) override
    {
        openedWith.append(context);
        record("open");
    }
    void openDiagnostics(const QString& context) override { record("openDiagnostics " + context); }
};

} // namespace qm::test
