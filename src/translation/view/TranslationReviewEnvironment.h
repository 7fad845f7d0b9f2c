// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/ChunkReport.h"
#include "translation/engine/ChunkedTranslation.h"
#include "translation/engine/Server.h"

#include <QString>

#include <functional>
#include <stop_token>

namespace qm {

class ReviewFileChooser;
class TranslationJobController;
class UserDefaults;
struct TranslationWorkPools;

// What the translation review works with. The job controller is required;
// every other empty member takes the application's own, as its line says.
// Every object outlives the review.
struct TranslationReviewEnvironment {
    TranslationJobController* jobs = nullptr;
    UserDefaults* defaults = nullptr;     // required
    ReviewFileChooser* chooser = nullptr; // none: the file chips open nothing
    // Reads a document's text, blocking the calling worker; throws, and
    // throws CancellationError when `stop` is requested (none: the documents'
    // reader the job controller was handed).
    std::function<QString(const QString& path, std::stop_token stop)> extract;
    // One paragraph through the engine's chunked translation (none: the engine's).
    std::function<TranslationEngine::ChunkReport(const TranslationEngine::ChunkedRequest&, std::stop_token)>
        translateChunked;
    // The context window to ask of a back end (none: the book window).
    std::function<int(const TranslationEngine::Server&)> contextSize;
    // The threads its reads, saves and re-translations run on (none: the
    // job controller's, which the composition root hands it).
    TranslationWorkPools* pools = nullptr;
};

} // namespace qm
