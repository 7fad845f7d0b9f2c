// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/ocr/StructuredDocumentOCR.h"

#include "base/CancellationError.h"
#include "documents/ocr/ReadingOrder.h"
#include "platform/ocr/TesseractTextLineRecognizer.h"
#include "resources/LocalComputeCoordinator.h"

#include <cmath>

namespace qm::StructuredDocumentOCR {

QImage withinRecognitionBudget(const QImage& image)
{
    const double pixels = double(image.width()) * double(image.height());
    if (image.isNull() || pixels <= recognitionPixelBudget)
        return image;
    const double scale = std::sqrt(recognitionPixelBudget / pixels);
    const int width = std::max(1, int(std::floor(image.width() * scale)));
    const int height = std::max(1, int(std::floor(image.height() * scale)));
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString recognizeLegacy(const QImage& image, std::stop_token token, TextLineRecognizer& recognizer)
{
    throwIfCancelled(token);
    const std::vector<RecognizedLine> lines = recognizer.recognizeLines(image, token);
    QList<ReadingBlock> blocks;
    blocks.reserve(qsizetype(lines.size()));
    for (const RecognizedLine& line : lines)
        blocks.append({line.box, 0, line.text});
    QString text = orderedText(blocks, QStringLiteral("\n"));
    throwIfCancelled(token); // a text finished after a stop is dropped
    return text;
}

QString recognize(const QImage& image, std::stop_token token, TextLineRecognizer& recognizer,
                  LocalComputeCoordinator& coordinator)
{
    throwIfCancelled(token);
    const QImage bounded = withinRecognitionBudget(image);
    const std::shared_ptr<LocalComputeCoordinator::Permit> permit =
        coordinator.acquire(LocalComputeCoordinator::Workload::documents, token);
    try {
        // Linux has no structured document recogniser: the text-line pass reads every image.
        QString text = recognizeLegacy(bounded, token, recognizer);
        permit->release();
        return text;
    } catch (...) {
        permit->release();
        throw;
    }
}

QString recognize(const QImage& image, std::stop_token token)
{
    return recognize(image, token, TesseractTextLineRecognizer::shared(), LocalComputeCoordinator::shared());
}

} // namespace qm::StructuredDocumentOCR
