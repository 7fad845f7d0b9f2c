// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/VoiceReferenceStore.h"

#include "platform/media/WavFileWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

namespace qm {
namespace {

mode_t modeOf(const QString& path)
{
    // Zeroed first, so that a path stat cannot read gives mode 0, which matches neither 0700 nor
    // 0600. The mask drops the file type bits and keeps the permissions.
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

struct VoiceReferenceStoreTest : ::testing::Test {
    // A nested path that QTemporaryDir does not create, so a test that writes nothing starts with
    // no store folder at all.
    QString root() const { return m_dir.filePath(QStringLiteral("voice-reference/v1")); }

    void writeWav(const QString& name, double seconds)
    {
        QDir().mkpath(root());
        WavFileWriter writer(root() + u'/' + name, 16'000, 1);
        // A constant non-zero level in mono, so samples and frames are the same count: 2.0 seconds
        // give 32,000 samples, or 64,000 bytes.
        const std::vector<qint16> samples(std::size_t(seconds * 16'000), 1000);
        writer.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * sizeof(qint16)));
        writer.finish();
    }

    // The defaults stay the same whatever audio lies beside them. The 30 and 31 second cases below
    // both carry a stored duration of 2.0, yet one loads and the other is refused, so the verdict
    // there follows the audio and not this number.
    void writeMetadata(const QString& storedFileName, QJsonObject overrides = {})
    {
        QDir().mkpath(root());
        QJsonObject object{{"schemaVersion", 1},         {"storedFileName", storedFileName},
                           {"originalFileName", "me.wav"}, {"byteCount", 1000},
                           {"durationSeconds", 2.0},      {"importedAt", "2026-03-01T09:30:00Z"},
                           {"referenceText", " Hello there "}};
        // insert() replaces the value of a key that is already present, so an override wins over
        // its default and a new key is added.
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            object.insert(it.key(), it.value());
        QFile file(root() + QStringLiteral("/metadata.json"));
        // A failed ASSERT returns from this helper and not from the test that called it; the test
        // is still marked as failed.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(object).toJson());
    }

    QString loadError()
    {
        // Builds a new store so that it reads what is on disk now. When there is no error the
        // result is an empty string, which fails a comparison with an expected text.
        const VoiceReferenceStore store(root());
        EXPECT_FALSE(store.metadata().has_value());
        return store.lastError().value_or(QString());
    }

    // GoogleTest makes a new fixture for each test, so tests do not share this folder, and its
    // destructor removes the contents.
    QTemporaryDir m_dir;
};

TEST_F(VoiceReferenceStoreTest, NoFolderGivesAnEmptyPrivateStore)
{
    const VoiceReferenceStore store(root());
    // An absent reference is a normal state: there is neither metadata nor an error, but the
    // constructor has still created the folder, closed to group and others.
    EXPECT_FALSE(store.metadata());
    EXPECT_FALSE(store.lastError());
    EXPECT_EQ(modeOf(root()), 0700u);
    EXPECT_FALSE(store.synthesisReference(true));
}

TEST_F(VoiceReferenceStoreTest, AValidReferenceIsServedOnlyWithConsentAndTightened)
{
    // The audio and its metadata are both valid here. Their modes are then loosened on purpose to
    // 0644 and 0755, so that the checks after loading prove the store narrows them.
    writeWav(QStringLiteral("voice.wav"), 2.0);
    writeMetadata(QStringLiteral("voice.wav"));
    ::chmod(QFile::encodeName(root() + QStringLiteral("/voice.wav")).constData(), 0644);
    ::chmod(QFile::encodeName(root()).constData(), 0755);
    const VoiceReferenceStore store(root());
    ASSERT_TRUE(store.metadata()) << store.lastError().value_or(QString()).toStdString();
    EXPECT_EQ(modeOf(root()), 0700u);
    EXPECT_EQ(modeOf(root() + QStringLiteral("/voice.wav")), 0600u);
    EXPECT_EQ(modeOf(root() + QStringLiteral("/metadata.json")), 0600u);
    // The argument is the consent: without it nothing is served, although the reference has
    // loaded.
    EXPECT_FALSE(store.synthesisReference(false));
    const auto reference = store.synthesisReference(true);
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->text, std::optional<QString>(QStringLiteral(" Hello there "))) << "the transcript is not trimmed";
    // The store object stays the same while its audio goes away, so this passes only if
    // synthesisReference() looks at the disk on each call instead of relying on what was found at
    // load.
    QFile::remove(reference->audioPath);
    EXPECT_FALSE(store.synthesisReference(true)) << "the file went away after loading";
}

TEST_F(VoiceReferenceStoreTest, EachStoredProblemGivesItsText)
{
    // One row of the table below. `prepare` fills an empty store folder through the fixture's
    // helpers, which is why it receives the fixture itself.
    struct Case {
        const char* what;
        std::function<void(VoiceReferenceStoreTest&)> prepare;
        const char* error; // empty: the reference loads
    };
    const char* invalid = "The stored voice reference is missing or invalid. Select it again.";
    const char* unreadable =
        "Quillmarsh could not read this audio file. Choose WAV, M4A, MP3, FLAC, or another readable audio file.";
    // The length limits are inclusive: 1.0 and 30.0 seconds load, while 0.8 and 31 are refused.
    // The rows with a bad name or schema write sound audio first, so that the metadata alone is at
    // fault.
    const std::vector<Case> cases = {
        {"0.8 s", [](auto& t) { t.writeWav("a.wav", 0.8); t.writeMetadata("a.wav"); },
         "The voice reference must be at least 1 second long."},
        {"1.0 s", [](auto& t) { t.writeWav("a.wav", 1.0); t.writeMetadata("a.wav"); }, ""},
        {"30 s", [](auto& t) { t.writeWav("a.wav", 30.0); t.writeMetadata("a.wav"); }, ""},
        {"31 s", [](auto& t) { t.writeWav("a.wav", 31.0); t.writeMetadata("a.wav"); },
         "The voice reference must be no longer than 30 seconds."},
        {"empty", [](auto& t) { t.writeWav("a.wav", 0); QFile(t.root() + "/a.wav").resize(0); t.writeMetadata("a.wav"); },
         "The selected audio file is empty."},
        {"text named .wav",
         [](auto& t) {
             // This row does not call writeWav(), which otherwise creates the folder, and opening
             // a QFile does not create missing parents.
             QDir().mkpath(t.root());
             QFile file(t.root() + "/a.wav");
             file.open(QIODevice::WriteOnly);
             file.write("this is not audio at all, only words in a text file\n");
             file.close();
             t.writeMetadata("a.wav");
         },
         unreadable},
        {"25 MiB + 1",
         [](auto& t) {
             // One second is long enough to pass the length check, so the size is what gets the
             // file refused. Growing it by resize() avoids writing 25 MiB of data.
             t.writeWav("a.wav", 1.0);
             QFile(t.root() + "/a.wav").resize(VoiceReferenceStore::largestAudioBytes + 1); // sparse
             t.writeMetadata("a.wav");
         },
         "The voice reference is too large. Choose a file up to 26 MB."},
        {"schema 2", [](auto& t) { t.writeWav("a.wav", 2.0); t.writeMetadata("a.wav", {{"schemaVersion", 2}}); }, invalid},
        {"leaves the folder", [](auto& t) { t.writeWav("a.wav", 2.0); t.writeMetadata("../a.wav"); }, invalid},
        {"a sub-path", [](auto& t) { t.writeWav("a.wav", 2.0); t.writeMetadata("sub/a.wav"); }, invalid},
        {"no name", [](auto& t) { t.writeWav("a.wav", 2.0); t.writeMetadata(""); }, invalid},
        {"missing file", [](auto& t) { t.writeMetadata("gone.wav"); }, invalid},
    };
    for (const Case& c : cases) {
        // The rows reuse the name "a.wav" in one folder, so files left by the row before could
        // change the result of the next. The helpers create the folder again.
        QDir(root()).removeRecursively();
        c.prepare(*this);
        const VoiceReferenceStore store(root());
        // An empty expected text marks a row that must load; for the others the exact text shown
        // to the user is compared.
        if (*c.error == '\0') {
            EXPECT_TRUE(store.metadata()) << c.what << ": " << store.lastError().value_or(QString()).toStdString();
        } else {
            EXPECT_FALSE(store.metadata()) << c.what;
            EXPECT_EQ(store.lastError().value_or(QString()), QString::fromUtf8(c.error)) << c.what;
            EXPECT_FALSE(store.lastErrorCause()) << c.what << ": the store's own failures name no known cause";
        }
    }
}

TEST_F(VoiceReferenceStoreTest, ADateWithFractionsOrANumberDoesNotDecode)
{
    for (const QJsonValue& date : {QJsonValue(QStringLiteral("2026-03-01T09:30:00.5Z")), QJsonValue(12345.0)}) {
        QDir(root()).removeRecursively();
        // The audio and the other fields are valid, so the date alone decides. The first value has
        // half a second in it, and the second is a number where a string is expected.
        writeWav(QStringLiteral("a.wav"), 2.0);
        writeMetadata(QStringLiteral("a.wav"), {{"importedAt", date}});
        // The decoder's reason names a field: a technical text, shown as the fallback.
        EXPECT_EQ(loadError(), QStringLiteral("Voice error — using the system voice instead."));
    }
}

} // namespace
} // namespace qm
