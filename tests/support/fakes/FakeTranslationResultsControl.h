// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/TranslationResultsControl.h"

namespace qm::test {

// A translation job controller's results whose summary the test sets; a
// deletion ends with the outcome the test chose, and is counted.
class FakeTranslationResultsControl final : public TranslationResultsControl {
public:
    QString lastSummary() const override { return summary; }
    void deleteResults(std::function<void(Deletion)> done) override
    {
        ++deletions;
        done(outcome);
    }
    void setSummary(const QString& text)
    {
        summary = text;
        emit changed();
    }

    QString summary;
    Deletion outcome = Deletion::deleted;
    int deletions = 0;
};

} // namespace qm::test
