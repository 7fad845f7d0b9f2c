// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/PasteControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Keeps the text of every paste request in `pasted`, in call order, and answers with `result`,
// which is `pasting` until the test chooses another outcome. The journal entry carries no text.
class FakePasteControl final : public PasteControl, public CallRecorder {
public:
    explicit FakePasteControl(std::shared_ptr<QStringList> journal = {}) : CallRecorder("paste", journal) {}
    QStringList pasted;
    PasteResult result = PasteResult::pasting;

    PasteResult pasteIntoFrontApp(const QString& text) override
    {
        pasted << text;
        record("pasteIntoFrontApp");
        return result;
    }
};

} // namespace qm::test
