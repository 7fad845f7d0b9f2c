// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/import/ResearchDocumentImporter.h"

#include <QImage>
#include <QString>

#include <stop_token>

namespace qm::ResearchDocumentImporter {

// The recognised text of one page or frame. A stop, inside the recognizer or
// seen once it returns with an error, ends in CancellationError; any other
// failure becomes `extractionFailed` `prefix` + its description + "; no
// partial source was imported".
QString recognizeOrFail(const Recognizer& recognizer, const QImage& image, const std::stop_token& token,
    const QString& prefix);

} // namespace qm::ResearchDocumentImporter
