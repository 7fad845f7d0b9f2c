// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

#include <stop_token>

namespace qm {
class LocalComputeCoordinator;
class TextLineRecognizer;
}

// The one entry for reading the text of an image: PDF pages that need
// recognition, research's page images and the chat's attached pictures.
namespace qm::StructuredDocumentOCR {

// The most pixels the recogniser is given; a larger image from a direct
// caller is scaled down to it first.
inline constexpr double recognitionPixelBudget = 24'000'000.0;

// The text of `image` in reading order, one recognised line per line; the
// empty string for an image without text. Blocks the calling worker while it
// holds the compute permit (workload `documents`), which it releases exactly
// once on every path. Throws CancellationError when `token` stops before the
// call, while queued for the permit or during the recognition (the permit is
// then never held, or handed back), and the recogniser's own error otherwise.
QString recognize(const QImage& image, std::stop_token token = {});
QString recognize(const QImage& image, std::stop_token token, TextLineRecognizer& recognizer,
                  LocalComputeCoordinator& coordinator);

// The text-line pass alone, without the permit.
QString recognizeLegacy(const QImage& image, std::stop_token token, TextLineRecognizer& recognizer);

// `image` scaled down (keeping its shape) to at most recognitionPixelBudget
// pixels; unchanged when it is within the budget.
QImage withinRecognitionBudget(const QImage& image);

} // namespace qm::StructuredDocumentOCR
