// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"
#include "translation/jobs/TranslationResultPlan.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace qm {

class TranslationOutputFolder;

// One save of a review's edited translation: made on the main thread from
// what the review shows, run on a worker. It writes the paragraphs over the
// translated file through the folder opened when that file was read, refuses
// when the file is the source itself, and proves the new content ours again
// when it was before.
class TranslationReviewSave {
public:
    // The folder the translation was read from, opened then, or why it could not be.
    struct Folder {
        std::shared_ptr<const TranslationOutputFolder> folder;
        CausedFailure failure;
    };

    struct Outcome {
        enum class Kind { saved, sameFile, failed };
        Kind kind = Kind::failed;
        CausedFailure failure;
        // The deletion plan of the saved file, when it was ours before.
        std::optional<TranslationResultDeletion::Plan> plan;
    };

    // The paragraphs a save writes: trailing empty ones dropped.
    static QStringList paragraphsToSave(QStringList paragraphs);

    TranslationReviewSave(QString source, QString output, const QStringList& paragraphs,
                          std::optional<TranslationResultDeletion::Plan> previous, Folder folder);

    // Blocking (it writes and hashes files): call it on a worker.
    Outcome run() const;

private:
    QString m_source;
    QString m_output;
    QByteArray m_contents;
    std::optional<TranslationResultDeletion::Plan> m_previous;
    Folder m_folder;
};

} // namespace qm
