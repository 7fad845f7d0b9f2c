// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/TranslationReviewSave.h"

#include "translation/engine/ChatProtocol.h"
#include "translation/jobs/TranslationOutputFolder.h"
#include "translation/view/TranslationReviewFiles.h"

#include <QFileInfo>

namespace qm {

// Writes the joined paragraphs over the translated file and, if that file had a deletion plan
// before, makes a new receipt and plan for it. The text is joined at construction, so run() does
// not depend on later edits. Only trailing empty paragraphs are trimmed: "a", "", "b", "" becomes
// "a", "", "b".
QStringList TranslationReviewSave::paragraphsToSave(QStringList paragraphs)
{
    while (!paragraphs.isEmpty() && paragraphs.constLast().isEmpty())
        paragraphs.removeLast();
    return paragraphs;
}

TranslationReviewSave::TranslationReviewSave(QString source, QString output, const QStringList& paragraphs,
                                             std::optional<TranslationResultDeletion::Plan> previous, Folder folder)
    : m_source(std::move(source)), m_output(std::move(output)), m_contents(joinedParagraphs(paragraphs)),
      m_previous(std::move(previous)), m_folder(std::move(folder))
{
}

TranslationReviewSave::Outcome TranslationReviewSave::run() const
{
    Outcome outcome;
    // Canonical paths resolve symbolic links, so a link to the source counts as the source. The
    // path is empty for a missing file, which skips the check.
    const QString canonicalOutput = QFileInfo(m_output).canonicalFilePath();
    if (!m_source.isEmpty() && !canonicalOutput.isEmpty()
        && canonicalOutput == QFileInfo(m_source).canonicalFilePath()) {
        outcome.kind = Outcome::Kind::sameFile;
        return outcome;
    }
    // The outcome starts as failed, so only the cause is filled in.
    if (!m_folder.folder) {
        outcome.failure = m_folder.failure;
        return outcome;
    }
    try {
        m_folder.folder->write(QFileInfo(m_output).fileName(), m_contents);
    } catch (...) {
        outcome.failure = TranslationEngine::causedError(std::current_exception());
        return outcome;
    }
    outcome.kind = Outcome::Kind::saved;
    if (!m_previous)
        return outcome;
    try {
        TranslationResultDeletion::writeReceipt(m_previous->source, m_output);
        outcome.plan = TranslationResultDeletion::plan(m_previous->source, m_output);
    } catch (...) {
        // The text is already written, so the outcome stays saved, just without a plan.
        outcome.plan.reset();
    }
    return outcome;
}

} // namespace qm
