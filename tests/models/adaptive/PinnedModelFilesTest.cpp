// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/PinnedModelFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace qm {
namespace {

using ArtifactSet = SupplyChainManifest::ArtifactSet;

// Writes each file of a table into `folder` at its local name and pins it
// with its real size and digest.
ArtifactSet writePinned(const QString& folder, const QList<std::pair<QString, QString>>& remoteAndLocal)
{
    ArtifactSet set;
    for (const auto& [remote, local] : remoteAndLocal) {
        // Repeating the remote name gives each file its own content: v3_e2e_ctc.onnx has 15
        // characters, so its file holds 105 bytes.
        const QByteArray content = remote.toUtf8().repeated(7);
        const QString path = folder + u'/' + local;
        // Local names may contain folders, which must exist before the file can be opened.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        const QString digest =
            QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
        // The key is the remote name, while the entry also carries the local name under which the
        // file lies in the folder.
        set.insert(remote, {remote, local, digest, content.size()});
    }
    return set;
}

// Replaces a file's content and leaves its pin as it was, so the two no longer agree.
void overwrite(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

TEST(PinnedModelFiles, GigaAMFilesVerifyOnlyWhenEveryPinnedFileMatches)
{
    // `change` gets the folder and the mutable pins, so a case can spoil either side of the
    // comparison.
    struct Case {
        const char* what;
        std::function<void(const QString& folder, ArtifactSet&)> change;
        bool verified;
    };
    const Case cases[] = {
        {"as pinned", [](const QString&, ArtifactSet&) {}, true},
        {"no pins", [](const QString&, ArtifactSet& set) { set.clear(); }, false},
        {"a digest left open", [](const QString&, ArtifactSet& set) { set[u"v3_e2e_ctc_vocab.txt"_qs].sha256.clear(); },
         false},
        {"same size, other bytes",
         [](const QString& folder, ArtifactSet& set) {
             // The length comes from the pin itself, so the replacement has exactly the pinned
             // size and only the digest can reveal it.
             overwrite(folder + u"/v3_e2e_ctc.onnx"_qs, QByteArray(set[u"v3_e2e_ctc.onnx"_qs].byteCount, 'z'));
         },
         false},
        {"a file missing", [](const QString& folder, ArtifactSet&) { QFile::remove(folder + u"/v3_e2e_ctc.onnx"_qs); },
         false},
    };
    for (const Case& c : cases) {
        // Folder and pins are rebuilt for each case, so the changes don't add up.
        QTemporaryDir folder;
        ArtifactSet set = writePinned(folder.path(), {{u"v3_e2e_ctc.onnx"_qs, u"v3_e2e_ctc.onnx"_qs},
                                                      {u"v3_e2e_ctc_vocab.txt"_qs, u"v3_e2e_ctc_vocab.txt"_qs}});
        c.change(folder.path(), set);
        EXPECT_EQ(gigaAMFilesVerified(folder.path(), set), c.verified) << c.what;
    }
}

// The voice's shared model files and its own style file are checked; the
// style files of other voices do not matter, and a voice the table does not
// know is never verified.
TEST(PinnedModelFiles, SupertonicVoiceNeedsItsOwnStyleFilePinned)
{
    // One folder serves the whole test and is never restored, so the steps below build on each
    // other and their order matters.
    QTemporaryDir folder;
    QList<std::pair<QString, QString>> files;
    for (const char* path : {"onnx/duration_predictor.onnx", "onnx/text_encoder.onnx", "onnx/vector_estimator.onnx",
                             "onnx/vocoder.onnx", "onnx/tts.json", "onnx/unicode_indexer.json",
                             "voice_styles/F1.json", "voice_styles/M2.json"}) {
        const QString remote = QString::fromLatin1(path);
        // Keeps only the last part of the remote path: "onnx/tts.json" is stored as "tts.json", so
        // the model files and the styles lie side by side in one folder.
        files.append({remote, remote.section(u'/', -1)});
    }
    const ArtifactSet set = writePinned(folder.path(), files);
    EXPECT_TRUE(supertonicVoiceFilesVerified(folder.path(), u"F1"_qs, set));
    // The pin for M2 stays in the set. F1 must still verify without this file, while M2 itself
    // must now fail.
    QFile::remove(folder.filePath(u"M2.json"_qs));
    EXPECT_TRUE(supertonicVoiceFilesVerified(folder.path(), u"F1"_qs, set));
    EXPECT_FALSE(supertonicVoiceFilesVerified(folder.path(), u"M2"_qs, set));
    // F6 has neither a pin in this set nor a file in the folder.
    EXPECT_FALSE(supertonicVoiceFilesVerified(folder.path(), u"F6"_qs, set));
    // Damages a file shared by the voices, going from 91 bytes to 2, so F1 fails although its own
    // style file is untouched. This comes last because F1 can't verify afterwards.
    overwrite(folder.filePath(u"tts.json"_qs), "{}");
    EXPECT_FALSE(supertonicVoiceFilesVerified(folder.path(), u"F1"_qs, set));
}

} // namespace
} // namespace qm
