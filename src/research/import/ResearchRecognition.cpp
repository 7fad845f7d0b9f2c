// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/import/ResearchRecognition.h"

#include "base/CancellationError.h"
#include "documents/DocumentExtractorError.h"

namespace qm::ResearchDocumentImporter {

QString recognizeOrFail(const Recognizer& recognizer, const QImage& image, const std::stop_token& token,
    const QString& prefix)
{
    const auto failed = [&](const QString& description) {
        // A recognizer stopped by the user may report that as its own error.
        throwIfCancelled(token);
        return DocumentExtractor::Error::extractionFailed(prefix + description
                                                          + QStringLiteral("; no partial source was imported"));
    };
    try {
        return recognizer(image, token);
    } catch (const CancellationError&) {
        throw CancellationError();
    } catch (const DocumentExtractor::Error& error) {
        throw failed(error.localizedDescription());
    } catch (const std::exception& error) {
        throw failed(QString::fromUtf8(error.what()));
    }
}

} // namespace qm::ResearchDocumentImporter
