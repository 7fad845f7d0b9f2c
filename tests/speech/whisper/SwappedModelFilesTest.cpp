// SPDX-License-Identifier: GPL-3.0-or-later
// Model files swapped or changed after their check, loaded as the app loads
// them: each is refused and the process goes on. whisper.cpp alone stopped
// it on a Whisper model in the voice activity model's place, and threw out
// of its C interface for one changed byte.
#include "speech/whisper/TinyWhisperModel.h"
#include "speech/whisper/ToneVoiceActivityModel.h"
#include "speech/whisper/WhisperCppBackend.h"
#include "speech/whisper/WhisperModelLoadError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace qm {
namespace {

class SwappedModelFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp() also keeps the test body from running, so the tests need no check
        // of their own.
        if (!backend.isAvailable())
            GTEST_SKIP() << "this processor lacks the instructions the engine is built for";
        modelPath = folder.filePath(u"ggml-tiny-test.bin"_qs);
        test::writeTinyWhisperModel(modelPath);
        vadPath = folder.filePath(u"ggml-silero-tone.bin"_qs);
        ASSERT_TRUE(test::writeToneVoiceActivityModel(vadPath));
    }
    // A copy of `path` changed by `change`.
    QString changedCopy(const QString& path, const char* name, const std::function<void(QByteArray&)>& change)
    {
        // The whole file is read and changed in memory, so the original stays intact for later
        // rows. The copies of a test are made before its loop runs, so their names must differ or
        // a later one would overwrite an earlier one.
        QFile original(path);
        EXPECT_TRUE(original.open(QIODevice::ReadOnly));
        QByteArray bytes = original.readAll();
        change(bytes);
        const QString copy = folder.filePath(QString::fromLatin1(name));
        QFile file(copy);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return copy;
    }
    struct Swap {
        const char* label;
        QString path;
    };
    // `at` must lie inside the array; this replaces a byte and does not grow the file.
    static void setByte(QByteArray& bytes, qsizetype at, char value) { bytes[at] = value; }

    WhisperCppBackend backend{1};
    QTemporaryDir folder;
    QString modelPath;
    QString vadPath;
};

TEST_F(SwappedModelFiles, AVoiceActivityFileOfAnotherShapeIsLeftOutAndTheModelStillLoads)
{
    // The unchanged pair goes first, which shows that the speech model used in all the rows below
    // loads.
    ASSERT_TRUE(backend.createFromFile(modelPath, {}, vadPath)) << "the sound pair loads";
    // Bytes 38 to 41 hold the layer count, lowest byte first. Setting byte 40 to 0x80 puts 128 *
    // 65,536 = 8,388,608 into it, 0x80 in byte 41 sets the sign bit, and lowering byte 38 takes
    // one layer away.
    const std::vector<Swap> swaps{
        {"a Whisper model in its place", modelPath},
        {"one byte changed at offset 40",
         changedCopy(vadPath, "byte-40.bin", [](QByteArray& bytes) { setByte(bytes, 40, char(0x80)); })},
        {"the layer count negative",
         changedCopy(vadPath, "negative.bin", [](QByteArray& bytes) { setByte(bytes, 41, char(0x80)); })},
        {"the layer count one less",
         changedCopy(vadPath, "layers.bin", [](QByteArray& bytes) { setByte(bytes, 38, char(bytes[38] - 1)); })},
        {"cut in the middle", changedCopy(vadPath, "cut.bin", [](QByteArray& bytes) { bytes.chop(bytes.size() / 2); })},
        {"a tensor type past ggml's", changedCopy(vadPath, "type.bin", [](QByteArray& bytes) {
             // The first tensor record follows the header's 17 fields after the type name.
             const qsizetype record = 4 + 4 + 10 + 4 * 6 + 4 * 12 + 4 * 4;
             // The record starts at byte 106, and its type comes after two four-byte fields, at
             // byte 114. The value 0x7f makes the type at least 127.
             setByte(bytes, record + 8, char(0x7f));
         })},
    };
    for (const Swap& swap : swaps) {
        SCOPED_TRACE(swap.label);
        // Declared outside the macro so that the engine can still be checked after the assignment
        // inside EXPECT_NO_THROW.
        std::shared_ptr<WhisperEngine> engine;
        EXPECT_NO_THROW(engine = backend.createFromFile(modelPath, {}, swap.path));
        EXPECT_TRUE(engine) << "the speech model loads without the voice activity model";
    }
}

TEST_F(SwappedModelFiles, AWhisperModelFileOfAnotherShapeIsRefused)
{
    // The layer count is the fifth four-byte number after the 4-byte start, at bytes 20 to 23.
    // Putting 0x7f in its top byte, 23, makes it more than two billion while it stays positive.
    const std::vector<Swap> swaps{
        {"a voice activity model in its place", vadPath},
        {"the audio layer count made huge",
         changedCopy(modelPath, "layers.bin", [](QByteArray& bytes) { setByte(bytes, 4 + 4 * 4 + 3, char(0x7f)); })},
        {"one byte changed at offset 40",
         changedCopy(modelPath, "byte-40.bin", [](QByteArray& bytes) { setByte(bytes, 40, char(0x80)); })},
        {"cut in the middle",
         changedCopy(modelPath, "cut.bin", [](QByteArray& bytes) { bytes.chop(bytes.size() / 2); })},
    };
    for (const Swap& swap : swaps) {
        SCOPED_TRACE(swap.label);
        // No voice activity path is given, so the refusal comes from the speech model file. Unlike
        // the voice activity model, it cannot be left out, and loading throws.
        EXPECT_THROW(backend.createFromFile(swap.path, {}), WhisperModelLoadError);
    }
}

// A model file that is not there says so; one that is there and does not
// load is damaged. Each is the cause itself, not read back from its text.
TEST_F(SwappedModelFiles, AMissingModelFileReadsAsMissingAndADamagedOneAsDamaged)
{
    using Reason = WhisperModelLoadError::Reason;
    // The link exists as a directory entry but its target does not, and this must count as
    // missing, not as damaged.
    const QString dangling = folder.filePath(u"link.bin"_qs);
    ASSERT_TRUE(QFile::link(folder.filePath(u"gone.bin"_qs), dangling));
    // Reason and message are listed separately, so a right text with a wrong reason still fails.
    // The empty file is present, and so belongs with the damaged ones.
    const struct {
        const char* label;
        QString path;
        Reason reason;
        const char* message;
    } cases[] = {
        {"never there", folder.filePath(u"absent.bin"_qs), Reason::missingModel, WhisperModelLoadError::missingModelMessage},
        {"a link to nothing", dangling, Reason::missingModel, WhisperModelLoadError::missingModelMessage},
        {"in a folder that is not there", folder.filePath(u"none/ggml-tiny.bin"_qs), Reason::missingModel,
         WhisperModelLoadError::missingModelMessage},
        {"cut in the middle",
         changedCopy(modelPath, "cut.bin", [](QByteArray& bytes) { bytes.chop(bytes.size() / 2); }),
         Reason::unreadableModel, WhisperModelLoadError::unreadableModelMessage},
        {"empty", changedCopy(modelPath, "empty.bin", [](QByteArray& bytes) { bytes.clear(); }),
         Reason::unreadableModel, WhisperModelLoadError::unreadableModelMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A plain try block, because the caught error is examined further. Another type of
        // exception is not caught here and fails the test through GoogleTest.
        try {
            backend.createFromFile(c.path, {});
            ADD_FAILURE() << "an engine was created";
        } catch (const WhisperModelLoadError& error) {
            EXPECT_EQ(error.reason(), c.reason);
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    // Uses the same backend after all the refusals, which shows that a failed load does not stop a
    // later good one.
    EXPECT_TRUE(backend.createFromFile(modelPath, {})) << "the whole file still loads";
}

} // namespace
} // namespace qm
