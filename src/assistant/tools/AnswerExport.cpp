// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/tools/AnswerExport.h"

#include "base/AtomicFile.h"
#include "core/Localization.h"
#include "core/SanitizedFileName.h"

namespace qm::AnswerExport {

// Asks for a target path, then writes the answer there and reports the outcome through the
// callback. The answer is captured by value because the dialog may reply after this function has
// returned.
void exportAnswerToFile(AnswerSaveDialog& dialog, const QString& answer, const QString& suggestedName,
                        std::function<void(Outcome)> done)
{
    AnswerSaveDialog::Request request;
    request.title = localized(u"Export Quillmarsh answer"_qs);
    request.acceptLabel = localized(u"Export"_qs);
    request.proposedName = sanitizedFileName(suggestedName, 80);
    request.nameFilters = {localized(u"Plain text"_qs) + u" (*.txt *.md)"_qs};
    dialog.ask(request, [answer, done = std::move(done)](std::optional<QString> path) {
        // An empty path counts as a cancel too: the outcome then has neither path nor error.
        if (!path || path->isEmpty()) {
            done({});
            return;
        }
        done(writeAnswer(*path, answer));
    });
}

Outcome writeAnswer(const QString& path, const QString& answer)
{
    // Nothing replaces the old file unless the whole new one was written.
    try {
        // Just the atomic write error becomes an outcome; another exception would pass to the
        // caller.
        writeUserFileAtomically(path, answer.toUtf8());
    } catch (const AtomicWriteError& error) {
        return {std::nullopt, QString::fromStdString(error.what())};
    }
    return {path, std::nullopt};
}

} // namespace qm::AnswerExport
