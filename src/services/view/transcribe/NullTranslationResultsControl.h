// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/TranslationResultsControl.h"

#include <mutex>

namespace qm {

// Stands in while translation jobs are not part of this build: no summary,
// and a deletion finds nothing to delete. The first deletion logs once on the
// "app" channel that the feature is missing.
class NullTranslationResultsControl final : public TranslationResultsControl {
public:
    using TranslationResultsControl::TranslationResultsControl;

    QString lastSummary() const override { return {}; }
    void deleteResults(std::function<void(Deletion)> done) override;

private:
    std::once_flag m_logged;
};

} // namespace qm
