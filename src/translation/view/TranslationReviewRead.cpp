// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/TranslationReviewRead.h"

#include "base/CancellationError.h"
#include "translation/engine/ChatProtocol.h"
#include "translation/jobs/TranslationOutputFolder.h"
#include "translation/view/TranslationReviewFiles.h"

namespace qm {

// Reads a document into paragraphs and turns exceptions from the extractor into fields of the
// result: a cancellation sets a flag, anything else becomes a failure with its cause.
TranslationReviewRead TranslationReviewRead::of(const QString& path, bool openFolder, const Extract& extract,
                                                std::stop_token stop)
{
    TranslationReviewRead read;
    try {
        read.paragraphs = splitParagraphs(extract(path, std::move(stop)));
    } catch (const CancellationError&) {
        read.cancelled = true;
    } catch (...) {
        read.failure = TranslationEngine::causedError(std::current_exception());
    }
    // Runs even after a failed or cancelled extraction. Its failure is kept apart, so paragraphs
    // still arrive when the folder cannot be opened.
    if (openFolder && isEditableTranslation(path)) {
        try {
            read.folder.folder = openReviewFolder(path);
        } catch (...) {
            read.folder.failure = TranslationEngine::causedError(std::current_exception());
        }
    }
    return read;
}

} // namespace qm
