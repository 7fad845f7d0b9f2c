// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// Deletes translated results only when the system proves it wrote them: from
// the ownership receipt beside the output, the output's resume state or a
// book's completion record. Keeps no state; blocking (it hashes outputs), any
// thread. Refusals throw TranslationResumeError::writeNoPermission.
class TranslationResultDeletion {
public:
    struct Receipt;
    struct Plan;

    // The receipt file beside `output`: its name + ".quillmarsh-result.json".
    static QString receiptPath(const QString& output);
    // The book completion record beside `output`: its name + ".ostrel-done".
    static QString completionRecordPath(const QString& output);

    // Records that `output` was written from `source`. Refused for an output
    // outside the generated-output shape or not a regular file.
    static void writeReceipt(const QString& source, const QString& output);
    // Whether a job may write `output` for `source`: nothing is there yet, or
    // a receipt, resume state or completion record beside it says that a job
    // wrote it from that source (its digest may differ: the user may have
    // edited the translation). A file no job wrote there is never replaced,
    // nor is a link followed.
    static bool mayReplace(const QString& source, const QString& output);
    // The source that the evidence beside `output` names, if any.
    static std::optional<QString> sourceURL(const QString& output);
    // The output and the companion files proven to belong to it. Throws.
    static Plan plan(const QString& source, const QString& output);
    // Plans every result again and moves all their files to the Trash in one
    // step, or nothing when any plan no longer holds. Throws.
    static void deleteResults(const QList<Plan>& plans);

    // Whether `output` lies in "<source folder>/translate/<code>/" with the
    // source's base name, reached through no link, and is not the source.
    static bool isGeneratedOutput(const QString& source, const QString& output, bool requireRegularFile);
    // True only when the item exists and is a symbolic link.
    static bool isSymbolicLink(const QString& path);
    // The hidden resume state folders directly in the output's folder.
    static QStringList stateDirectoryCandidates(const QString& output);

    TranslationResultDeletion() = delete;
};

} // namespace qm
