// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FailureCause.h"
#include "core/roles/TranslationJobControl.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// The category of a failed translation job and its advice, as an English key
// of the interface-string lookup (the recorder localises it).
struct TranslationFailureClassification {
    TranslationJobControl::FailureCategory category = TranslationJobControl::FailureCategory::processing;
    QString adviceKey;
};

// A failure of a known cause is that cause's category, told in the cause's
// own sentence, whatever the message says. Otherwise the code and the message
// joined, folded for case and accents, and searched for keyword groups in a
// fixed order (access, input, local capability, storage, resources,
// connectivity); no hit is a processing failure. Pure.
TranslationFailureClassification classifyTranslationFailure(const std::optional<QString>& message,
                                                            const std::optional<QString>& code,
                                                            std::optional<FailureCause> cause = std::nullopt);

// The advice key of a category.
QString translationFailureAdvice(TranslationJobControl::FailureCategory category);

// "book.epub → Russian, XX", "3 files", "2 files · Chinese": what a failed
// job was doing. Language names are English and not looked up.
QString translationFailureContextLabel(const QStringList& filePaths, const QStringList& targetCodes);

// False for an empty or cancelled warm-up failure, which is not reported.
bool shouldReportWarmUpFailure(const QString& errorText);

} // namespace qm
