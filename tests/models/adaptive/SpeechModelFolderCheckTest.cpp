// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/SpeechModelFolderCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Tests how speech model folders on disk are judged and how a failed preparation is worded. The
// folder cases build a complete tree of tiny files in a temporary directory, spoil one thing in it
// and expect the check to report it. The message cases pass in a note with or without a cause and
// compare both parts of the resulting failure.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A model folder as the engine leaves it after a finished download.
QString completeModelFolder(const QTemporaryDir& root, const QString& name)
{
    const QString folder = root.filePath(name);
    writeFile(folder + u"/config.json"_qs, "{}");
    // Three parts with three files each, plus the configuration, make ten files. They hold a few
    // bytes because an empty file counts as damage, as the decoder weights case below shows.
    for (const char* part : {"AudioEncoder", "MelSpectrogram", "TextDecoder"}) {
        for (const char* file : {"coremldata.bin", "model.mil", "weights/weight.bin"})
            writeFile(folder + u'/' + QLatin1String(part) + u".mlmodelc/"_qs + QLatin1String(file), "data");
    }
    return folder;
}

TEST(SpeechModelFolderCheck, AnExistingFolderMissingAnyUsableFileIsIncomplete)
{
    QTemporaryDir root;
    const QString complete = completeModelFolder(root, u"complete"_qs);
    // A folder that does not exist is not incomplete, so a model that was never downloaded raises
    // no alarm.
    EXPECT_FALSE(hasIncompleteSpeechModelFolder(QStringList{complete, root.filePath(u"never-downloaded"_qs)}));

    const std::pair<const char*, std::function<void(const QString&)>> damages[] = {
        {"empty decoder weights",
         [](const QString& f) { writeFile(f + u"/TextDecoder.mlmodelc/weights/weight.bin"_qs, {}); }},
        {"no configuration", [](const QString& f) { QFile::remove(f + u"/config.json"_qs); }},
        {"encoder program is a folder",
         [](const QString& f) {
             QFile::remove(f + u"/AudioEncoder.mlmodelc/model.mil"_qs);
             // The path still exists but is now a folder, which a plain existence test would
             // accept. The file has to be removed first, since mkpath cannot create a folder where
             // a file stands.
             QDir().mkpath(f + u"/AudioEncoder.mlmodelc/model.mil"_qs);
         }},
    };
    for (const auto& [what, damage] : damages) {
        // The case's name is also its folder's name, so damage from one case does not reach the
        // next.
        const QString folder = completeModelFolder(root, QString::fromLatin1(what));
        damage(folder);
        // The complete folder comes first, so the check must look past a good entry to find the
        // bad one.
        EXPECT_TRUE(hasIncompleteSpeechModelFolder(QStringList{complete, folder})) << what;
    }
}

// With no interrupted download to resume, the engine's own note is shown
// unless it is installer output; otherwise a plain sentence. The cause the
// note carries stays the failure's whichever sentence tells it.
TEST(SpeechModelFolderCheck, FailureMessageShowsOnlyNotesFitForUsers)
{
    const QString generic =
        u"The speech model could not be prepared. Check the internet connection and press Install again."_qs;
    // The first note is shown with its surrounding white space trimmed; the second is a path into
    // a model folder and the third is blank, so both give way to the general sentence.
    const struct {
        QString note;
        QString shown;
    } cases[] = {
        {u"  The model host is busy.\n"_qs, u"The model host is busy."_qs},
        {u"/home/u/models/TextDecoder.mlmodelc"_qs, generic},
        {u" \n"_qs, generic},
    };
    for (const auto& c : cases) {
        // Each note is tried without a cause and with one, which makes six checks; the cause must
        // come out as it went in even when the note is replaced.
        for (const std::optional<FailureCause> cause :
             {std::optional<FailureCause>(), std::optional(FailureCause::downloadRefused)}) {
            const CausedFailure failure = speechPreparationFailure(u"absent-model"_qs, {c.note, cause});
            EXPECT_EQ(failure, (CausedFailure{c.shown, cause})) << c.note.toStdString();
        }
    }
}

} // namespace
} // namespace qm
