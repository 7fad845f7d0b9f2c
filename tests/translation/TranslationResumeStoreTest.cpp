// SPDX-License-Identifier: GPL-3.0-or-later
// The resume state beside a translated output: where it lives, when it is
// reused or thrown away, which chunks survive, the finished-output record,
// and that a link planted at the state folder is never followed.
#include "translation/jobs/TranslationResumeStoreSession.h"

#include "base/CancellationError.h"
#include "base/Json.h"
#include "translation/jobs/TranslationResumeError.h"
#include "support/OrphanedTemporaryFiles.h"
#include "support/UnreadableEntries.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace qm {
namespace {

using Store = TranslationResumeStore;
using Session = TranslationResumeStore::Session;

// Runs the resume store against a temporary folder: a session is opened for a configuration and an
// output, chunks and the finished output are recorded, and a later session shows what can be
// reused. Between sessions the tests edit, damage or replace the files on disk, so they cover what
// opening and reading back accept, drop or remove. A session may hold back manifest changes until
// it ends, so a test that reads the manifest after storing chunks has to end the session first.
// The fixture's configuration is shared by all sessions of a test, and changing it stands for a
// different job.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QString sha(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// True only when the call throws a resume error with exactly this code. Returning normally or
// another code gives false; other exception types pass through.
bool isResumeError(const std::function<void()>& call, TranslationResumeError::Code code)
{
    try {
        call();
    } catch (const TranslationResumeError& error) {
        return error.code() == code;
    }
    return false;
}

class TranslationResumeStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        folder = temp.path() + u"/translate/de"_qs;
        ASSERT_TRUE(QDir().mkpath(folder));
        output = folder + u"/Report.docx"_qs;
        configuration.sourcePath = temp.path() + u"/Report.docx"_qs;
        configuration.sourceByteCount = 1234;
        configuration.sourceSHA256 = sha("source");
        configuration.extractedTextSHA256 = sha("text");
        configuration.expectedOutputPath = output;
        configuration.outputExtension = u"docx"_qs;
        configuration.sourceLanguage = u"auto"_qs;
        configuration.targetLanguage = u"de"_qs;
        configuration.style = u"natural"_qs;
        configuration.runtimeKind = u"openAICompatible"_qs;
        configuration.runtimeModel = u"gemma"_qs;
        // The order counts: the same two names swapped make another configuration, as the test of
        // changed fields shows.
        configuration.runtimeCapabilities = {u"completion"_qs, u"tools"_qs};
        configuration.translationRouteIdentity = u"local"_qs;
    }

    // Every call makes a new session from the configuration as it stands at that moment. Written
    // as `*open()` inside a call, the session lives until the end of that statement and then saves
    // what is pending, so the next line sees a complete manifest.
    std::shared_ptr<Session> open(bool reset = false) { return Session::open(configuration, output, reset); }
    QString state() const { return Store::stateDirectory(output); }
    QString manifestPath() const { return state() + u"/completion-manifest.json"_qs; }
    QStringList stateFiles() const { return QDir(state()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QJsonObject savedManifest() const { return json::parseObject(readAll(manifestPath())); }

    // Stores chunks 0..count-1 of a `count`-chunk text; returns them.
    QList<Store::Chunk> storeChunks(Session& session, int count)
    {
        QList<Store::Chunk> chunks;
        for (int i = 0; i < count; ++i) {
            // The count is part of a chunk's id, so chunk 0 of 3 and chunk 0 of 70 are different
            // chunks even with the same text.
            chunks.append(Store::makeChunk(i, count, u"source %1"_qs.arg(i), i == 0 ? QString() : u"\n\n"_qs));
            session.storeChunk(chunks.last(), u"Übersetzung %1"_qs.arg(i));
        }
        return chunks;
    }

    QTemporaryDir temp;
    QString folder;
    QString output;
    Store::Configuration configuration;
};

TEST_F(TranslationResumeStoreTest, StateLivesInAHiddenFolderBesideTheOutputWithASortedPrettyManifest)
{
    EXPECT_EQ(state(), folder + u"/.Report.docx.quillmarsh-translation"_qs);
    // The path is cleaned as text: `sub` does not exist on disk, and the result is still the same
    // folder.
    EXPECT_EQ(Store::stateDirectory(folder + u"/./sub/../Report.docx"_qs), state());
    auto session = open();
    const auto chunks = storeChunks(*session, 2);
    session.reset(); // a session that ends saves the chunks it has not saved yet

    QStringList expected{chunks[0].id + u".chunk"_qs, chunks[1].id + u".chunk"_qs, u"completion-manifest.json"_qs};
    // Chunk files are named by id, whose sort order has nothing to do with the chunk's index,
    // while the folder listing comes sorted by name.
    expected.sort();
    EXPECT_EQ(stateFiles(), expected);
    EXPECT_EQ(readAll(state() + u'/' + chunks[1].id + u".chunk"_qs), u"Übersetzung 1"_qs.toUtf8());

    const QByteArray text = readAll(manifestPath());
    EXPECT_TRUE(text.contains("\n  \"completedChunks\""));      // one member per line
    EXPECT_TRUE(text.contains("\\/translate\\/de\\/Report.docx")); // solidus escaped
    // Positions in the raw text show the sorted keys, at the top level here and inside the
    // configuration on the next line. The parsed object could not show the order.
    EXPECT_LT(text.indexOf("\"completedChunks\""), text.indexOf("\"configuration\""));
    EXPECT_LT(text.indexOf("\"chunkingVersion\""), text.indexOf("\"expectedOutputPath\""));
    // With no finished output the member is left out altogether, not written as null.
    EXPECT_FALSE(text.contains("completedOutput"));
    const QJsonObject entry = savedManifest()[u"completedChunks"_qs][chunks[1].id].toObject();
    EXPECT_EQ(entry[u"index"_qs].toInt(), 1);
    EXPECT_EQ(entry[u"total"_qs].toInt(), 2);
    EXPECT_EQ(entry[u"sourceSHA256"_qs].toString(), sha("source 1"));
    // The digest covers the translation's UTF-8 bytes, the same bytes the chunk file holds.
    EXPECT_EQ(entry[u"translatedSHA256"_qs].toString(), sha(u"Übersetzung 1"_qs.toUtf8()));

    // A later run of the same job gets both back.
    const auto resume = open()->reusableChunks();
    EXPECT_EQ(resume.completed.size(), 2);
    EXPECT_EQ(resume.completed.value(chunks[0].id), u"Übersetzung 0"_qs);
}

TEST_F(TranslationResumeStoreTest, QuicklyStoredChunksAreSavedInBatchesAndWhenTheSessionEnds)
{
    auto session = open();
    storeChunks(*session, 3);
    // Three quick chunks are not worth three rewrites of the manifest...
    EXPECT_TRUE(savedManifest()[u"completedChunks"_qs].toObject().isEmpty());
    // ...but a full batch is, and the rest is saved when the session ends.
    storeChunks(*session, 70);
    const auto savedDuringRun = savedManifest()[u"completedChunks"_qs].toObject().size();
    // At least 64 of the 73 chunks stored so far (3 and then 70) must be on disk, and fewer than
    // all of them, which shows that the last ones are still waiting for the session's end.
    EXPECT_GE(savedDuringRun, 64);
    EXPECT_LT(savedDuringRun, 73);
    session.reset();
    EXPECT_EQ(savedManifest()[u"completedChunks"_qs].toObject().size(), 73);
    EXPECT_EQ(open()->reusableChunks().completed.size(), 73);
}

TEST_F(TranslationResumeStoreTest, AnyChangedConfigurationFieldWipesTheState)
{
    // Each entry changes one field and leaves the rest alone, so a field left out of the
    // comparison shows up under its own name. A new configuration field that affects the
    // translation belongs in this list.
    const std::vector<std::pair<const char*, std::function<void(Store::Configuration&)>>> changes = {
        {"model", [](auto& c) { c.runtimeModel = u"qwen"_qs; }},
        {"style", [](auto& c) { c.style = u"literal"_qs; }},
        {"target", [](auto& c) { c.targetLanguage = u"ru"_qs; }},
        {"source digest", [](auto& c) { c.sourceSHA256 = sha("sourcf"); }},
        {"source size", [](auto& c) { c.sourceByteCount += 1; }},
        {"capabilities", [](auto& c) { c.runtimeCapabilities = {u"tools"_qs, u"completion"_qs}; }},
        {"thinking", [](auto& c) { c.thinking = true; }},
        {"format", [](auto& c) { c.preserveOriginalFormat = true; }},
        {"route", [](auto& c) { c.translationRouteIdentity = u"fallback"_qs; }},
        {"chunking", [](auto& c) { c.chunkingVersion = 2; }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        const Store::Configuration original = configuration;
        storeChunks(*open(), 3);
        // Three chunk files and the manifest.
        ASSERT_EQ(stateFiles().size(), 4);
        change(configuration);
        auto session = open();
        // Opening alone wipes the old chunks; nothing has asked for reusable chunks yet.
        EXPECT_EQ(stateFiles(), QStringList{u"completion-manifest.json"_qs});
        EXPECT_TRUE(session->reusableChunks().completed.isEmpty());
        EXPECT_TRUE(savedManifest()[u"completedChunks"_qs].toObject().isEmpty());
        configuration = original;
        // Clears what the changed configuration left, so that the next case starts from an empty
        // state of the original one.
        open(true);
    }
}

TEST_F(TranslationResumeStoreTest, CanonicallyEquivalentTextsAreTheSameConfiguration)
{
    configuration.runtimeModel = u"mod\u00e8le"_qs; // composed è
    storeChunks(*open(), 1);
    configuration.runtimeModel = u"mode\u0300le"_qs; // e + combining grave
    // Compared code unit by code unit the two spellings differ, and the chunk would be thrown away
    // as for any other model.
    EXPECT_EQ(open()->reusableChunks().completed.size(), 1);
}

TEST_F(TranslationResumeStoreTest, DamagedOrForeignManifestsCountAsNone)
{
    struct Case {
        const char* name;
        std::function<void(QJsonObject&)> edit;
        // Whether the edited manifest is still accepted, and its chunks with it.
        bool kept;
    };
    const Case cases[] = {
        {"schema 2", [](QJsonObject& m) { m[u"schemaVersion"_qs] = 2; }, false},
        {"no chunks member", [](QJsonObject& m) { m.remove(u"completedChunks"_qs); }, false},
        {"mistyped size",
         [](QJsonObject& m) {
             QJsonObject c = m[u"configuration"_qs].toObject();
             // The same digits as a string: a member of the wrong type rejects the whole manifest
             // instead of being converted.
             c[u"sourceByteCount"_qs] = u"1234"_qs;
             m[u"configuration"_qs] = c;
         },
         false},
        {"no output member", [](QJsonObject& m) { m.remove(u"completedOutput"_qs); }, true},
        {"unknown member", [](QJsonObject& m) { m[u"later"_qs] = true; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(true);
        storeChunks(*open(), 2);
        QJsonObject manifest = savedManifest();
        c.edit(manifest);
        writeBytes(manifestPath(), json::write(manifest));
        EXPECT_EQ(open()->reusableChunks().completed.size(), c.kept ? 2 : 0);
        // Kept, the folder holds two chunks and the manifest; rejected, only a fresh manifest, the
        // chunk files being removed along with it.
        EXPECT_EQ(stateFiles().size(), c.kept ? 3 : 1);
    }
    // Bytes that do not parse at all end the same way as a rejected manifest: no error, an empty
    // state.
    writeBytes(manifestPath(), "{ not json");
    EXPECT_TRUE(open()->reusableChunks().completed.isEmpty());
    EXPECT_EQ(stateFiles(), QStringList{u"completion-manifest.json"_qs});
}

// A FIFO in the manifest's place used to hold the job for ever.
TEST_F(TranslationResumeStoreTest, AManifestThatCannotBeReadStartsAfreshWithoutWaiting)
{
    for (const test::Unreadable kind : test::everyUnreadable) {
        SCOPED_TRACE(test::nameOf(kind));
        open(true);
        storeChunks(*open(), 2);
        const QByteArray saved = readAll(manifestPath());
        QFile::remove(manifestPath());
        test::plantUnreadable(kind, manifestPath(), saved);
        auto session = open();
        EXPECT_TRUE(session->reusableChunks().completed.isEmpty());
        EXPECT_EQ(stateFiles(), QStringList{u"completion-manifest.json"_qs});
        // The unreadable entry itself has been replaced by a regular file, so the next run can
        // read the manifest again.
        EXPECT_TRUE(QFileInfo(manifestPath()).isFile());
    }
}

// One chunk that cannot be read (or one damaged chunk record) used to hold the
// job (a FIFO) or throw every chunk away.
TEST_F(TranslationResumeStoreTest, AChunkThatCannotBeReadIsDroppedAndTheOthersAreReused)
{
    // Chunk 0 becomes a FIFO, chunk 1 a link loop and chunk 3 gets a damaged record; only chunk 2
    // stays whole.
    const auto chunks = storeChunks(*open(), 4);
    const auto fileOf = [&](int i) { return state() + u'/' + chunks[i].id + u".chunk"_qs; };
    QFile::remove(fileOf(0));
    test::plantUnreadable(test::Unreadable::fifo, fileOf(0));
    QFile::remove(fileOf(1));
    test::plantUnreadable(test::Unreadable::linkLoop, fileOf(1));
    QJsonObject manifest = savedManifest();
    QJsonObject entries = manifest[u"completedChunks"_qs].toObject();
    // Qt's JSON objects are values, so this edits a copy. It has to be put back into the entries,
    // and those into the manifest, or the file would be written unchanged.
    QJsonObject damaged = entries[chunks[3].id].toObject();
    damaged[u"index"_qs] = u"three"_qs;
    entries[chunks[3].id] = damaged;
    manifest[u"completedChunks"_qs] = entries;
    writeBytes(manifestPath(), json::write(manifest));

    const auto resume = open()->reusableChunks();
    EXPECT_EQ(resume.completed.keys(), QStringList{chunks[2].id});
    EXPECT_EQ(resume.completed.value(chunks[2].id), u"Übersetzung 2"_qs);
    // Dropped chunks also leave the saved manifest, so the following run does not meet them again.
    EXPECT_EQ(savedManifest()[u"completedChunks"_qs].toObject().keys(), QStringList{chunks[2].id});
    EXPECT_FALSE(QFileInfo::exists(fileOf(0)));
    // Asked as a link because exists() follows links and would report false for a loop that is
    // still there.
    EXPECT_FALSE(QFileInfo(fileOf(1)).isSymLink());
}

TEST_F(TranslationResumeStoreTest, TheTemporariesOfInterruptedWritesGoWhenTheStateOpens)
{
    const auto chunks = storeChunks(*open(), 2);
    const QString chunkFile = state() + u'/' + chunks[0].id + u".chunk"_qs;
    // Leftovers of a chunk write, of a manifest write, and of a chunk that never got a finished
    // file or a record.
    const QStringList leftovers{test::leftoversOfAKilledWriteIn(chunkFile), test::leftoversOfAKilledWriteIn(manifestPath()),
                                test::leftoversOfAKilledWriteIn(state() + u"/later.chunk"_qs)};
    auto session = open();
    for (const QString& path : leftovers)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_EQ(session->reusableChunks().completed.size(), 2);
    // The cleanup takes only the temporaries: both chunks and the manifest remain.
    EXPECT_EQ(stateFiles().size(), 3);
}

TEST_F(TranslationResumeStoreTest, ResetDiscardsEverything)
{
    auto session = open();
    storeChunks(*session, 2);
    writeBytes(output, "done");
    session->recordCompletedOutput(output);
    // The old session ends before the reset. Assigning directly would open the new session first
    // and release the old one afterwards, when a closing save could still reach the emptied state.
    session.reset();
    session = open(true);
    EXPECT_EQ(stateFiles(), QStringList{u"completion-manifest.json"_qs});
    // The output file itself still exists; only the record of it is gone, and without the record
    // it does not count as finished.
    EXPECT_FALSE(session->hasVerifiedOutput());
    EXPECT_FALSE(savedManifest().contains(u"completedOutput"_qs));
}

TEST_F(TranslationResumeStoreTest, ChunksThatNoLongerMatchTheirRecordAreDroppedWithTheirFiles)
{
    const auto chunks = storeChunks(*open(), 3);
    const QString edited = state() + u'/' + chunks[0].id + u".chunk"_qs;
    QByteArray bytes = readAll(edited);
    // Flips one bit, so the file keeps its length and only the digest can tell.
    bytes[0] = bytes[0] ^ 1;
    writeBytes(edited, bytes);
    QFile::remove(state() + u'/' + chunks[1].id + u".chunk"_qs);

    // A record under an upper-case name, and one whose file name leaves the folder.
    QJsonObject manifest = savedManifest();
    QJsonObject entries = manifest[u"completedChunks"_qs].toObject();
    const QString upper = chunks[2].id.toUpper();
    QJsonObject upperEntry = entries[chunks[2].id].toObject();
    // The record agrees with itself under the upper-case name, but that is not the id computed
    // from the chunk, so it must not be taken for a second copy of chunk 2.
    upperEntry[u"id"_qs] = upper;
    upperEntry[u"fileName"_qs] = upper + u".chunk"_qs;
    entries[upper] = upperEntry;
    writeBytes(state() + u'/' + upper + u".chunk"_qs, "keep me");
    // The id fits the index, the total and the source text, and the digest fits the file written
    // below. That leaves the file name, which leads out of the state folder, as the reason to
    // refuse.
    const QString escapeId = Store::chunkId(9, 10, u"x"_qs, u""_qs);
    entries[escapeId] = QJsonObject{{u"id"_qs, escapeId},           {u"index"_qs, 9},
                                    {u"total"_qs, 10},               {u"sourceSHA256"_qs, sha("x")},
                                    {u"translatedSHA256"_qs, sha("")}, {u"fileName"_qs, u"../outside.chunk"_qs}};
    writeBytes(folder + u"/outside.chunk"_qs, "");
    manifest[u"completedChunks"_qs] = entries;
    writeBytes(manifestPath(), json::write(manifest));

    const auto resume = open()->reusableChunks();
    EXPECT_EQ(resume.completed.keys(), QStringList{chunks[2].id});
    EXPECT_EQ(savedManifest()[u"completedChunks"_qs].toObject().keys(), QStringList{chunks[2].id});
    EXPECT_FALSE(QFile::exists(edited));
    // A refused record gives no right to remove the file it names: this one and the one outside
    // the folder both stay, while the edited chunk under its proper name is deleted.
    EXPECT_TRUE(QFile::exists(state() + u'/' + upper + u".chunk"_qs));
    EXPECT_TRUE(QFile::exists(folder + u"/outside.chunk"_qs));
}

TEST_F(TranslationResumeStoreTest, AChunkWhoseIdDoesNotMatchWritesNothing)
{
    auto session = open();
    const QByteArray before = readAll(manifestPath());
    const Store::Chunk good = Store::makeChunk(2, 5, u"text"_qs, u"\n"_qs);
    // All five carry the fields of `good`. The first three ids are computed from another last
    // argument, another index and another total; the fourth is the right id in upper case, and the
    // last is a path.
    const Store::Chunk wrong[] = {
        {Store::chunkId(2, 5, u"text"_qs, u" "_qs), 2, 5, u"text"_qs, u"\n"_qs},
        {Store::chunkId(3, 5, u"text"_qs, u"\n"_qs), 2, 5, u"text"_qs, u"\n"_qs},
        {Store::chunkId(2, 6, u"text"_qs, u"\n"_qs), 2, 5, u"text"_qs, u"\n"_qs},
        {good.id.toUpper(), 2, 5, u"text"_qs, u"\n"_qs},
        {u"../escape"_qs, 2, 5, u"text"_qs, u"\n"_qs},
    };
    for (const Store::Chunk& chunk : wrong) {
        SCOPED_TRACE(chunk.id.toStdString());
        EXPECT_TRUE(isResumeError([&] { session->storeChunk(chunk, u"x"_qs); },
                                  TranslationResumeError::Code::invalidFileName));
    }
    EXPECT_EQ(stateFiles(), QStringList{u"completion-manifest.json"_qs});
    // The manifest is compared byte for byte: a refused chunk must leave no trace in it either.
    EXPECT_EQ(readAll(manifestPath()), before);
    // The place a file named after the last id would land, one level above the state folder.
    EXPECT_FALSE(QFile::exists(folder + u"/escape.chunk"_qs));
}

TEST_F(TranslationResumeStoreTest, TheFinishedOutputVerifiesUntilItOrTheChunksChange)
{
    auto session = open();
    storeChunks(*session, 1);
    writeBytes(output, "finished document");
    session->recordCompletedOutput(output);
    EXPECT_EQ(session->hasVerifiedOutput(), output);
    // "finished document" is 17 bytes. The changed text below is 17 bytes too, so the size alone
    // cannot reveal the change.
    EXPECT_EQ(savedManifest()[u"completedOutput"_qs][u"byteCount"_qs].toInt(), 17);

    // Same size, other bytes: forgotten, and the saved manifest forgets it too.
    writeBytes(output, "FINISHED document");
    // A new session reads the record from disk, finds that the digest no longer fits and drops it.
    EXPECT_FALSE(open()->hasVerifiedOutput());
    EXPECT_FALSE(savedManifest().contains(u"completedOutput"_qs));

    // Any stored chunk clears the record.
    session = open();
    session->recordCompletedOutput(output);
    // A new chunk means the text is being translated again, so the output recorded a moment ago no
    // longer stands for a finished job.
    session->storeChunk(Store::makeChunk(0, 1, u"again"_qs, {}), u"wieder"_qs);
    EXPECT_FALSE(session->hasVerifiedOutput());
}

TEST_F(TranslationResumeStoreTest, ThePlainTextFallbackIsTheSameOutputButAnotherFolderIsNot)
{
    auto session = open();
    const QString fallback = folder + u"/Report.txt"_qs;
    writeBytes(fallback, "plain text");
    session->recordCompletedOutput(fallback);
    // The path that was recorded comes back, not the .docx path the session was opened for.
    EXPECT_EQ(open()->hasVerifiedOutput(), fallback);

    const QString elsewhere = temp.path() + u"/Report.docx"_qs;
    writeBytes(elsewhere, "source");
    const QByteArray before = readAll(manifestPath());
    // Same file name, other folder: refused, and the record of the fallback stays as it was.
    EXPECT_TRUE(isResumeError([&] { session->recordCompletedOutput(elsewhere); },
                              TranslationResumeError::Code::invalidFileName));
    EXPECT_EQ(readAll(manifestPath()), before);

    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // Folder and name without the last extension must agree, after the path is cleaned. `a.tar.gz`
    // and `a.tar.txt` both leave `a.tar`, but `a.txt` leaves `a`. The leading dot of `.hidden`
    // starts no extension, so the name stays whole and matches `.hidden.txt`.
    for (const Case& c : {Case{"/x/Report.docx", "/x/Report.txt", true}, Case{"/x/Report.docx", "/y/Report.docx", false},
                          Case{"/x/a.tar.gz", "/x/a.tar.txt", true}, Case{"/x/a.tar.gz", "/x/a.txt", false},
                          Case{"/x/./y/../Report.docx", "/x/Report", true}, Case{"/x/.hidden", "/x/.hidden.txt", true}}) {
        EXPECT_EQ(Store::isSameOutput(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same) << c.a << " " << c.b;
    }
}

TEST_F(TranslationResumeStoreTest, TheStoreCallbackOutlivingItsSessionStoresNothing)
{
    auto session = open();
    const auto resume = session->reusableChunks();
    const Store::Chunk chunk = Store::makeChunk(0, 1, u"a"_qs, {});
    resume.store(chunk, u"b"_qs);
    // The chunk file and the manifest: the callback writes through the living session.
    EXPECT_EQ(stateFiles().size(), 2);
    session.reset();
    // The callback does not keep the session alive. A worker that finishes late is told the job is
    // cancelled, and its chunk, which has another id and would be a third file, is not written.
    EXPECT_THROW(resume.store(Store::makeChunk(0, 2, u"a"_qs, {}), u"b"_qs), CancellationError);
    EXPECT_EQ(stateFiles().size(), 2);
}

TEST_F(TranslationResumeStoreTest, AStateFolderThatIsALinkLeavesItsTargetAlone)
{
    // A matching manifest and a chunk behind the link: neither read nor removed.
    const QString target = temp.path() + u"/elsewhere"_qs;
    // The fourth argument puts the state into another folder, which gives the link a target that a
    // session would accept if it followed it.
    storeChunks(*Session::open(configuration, output, false, target), 1);
    const QStringList targetFiles = QDir(target).entryList(QDir::Files);
    ASSERT_EQ(targetFiles.size(), 2);

    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset);
        // A link is removed first, so the recursive removal cannot go through it into the target.
        // On the second round a real folder stands here, left by the session before, and the next
        // line removes that.
        QFile::remove(state());
        QDir(state()).removeRecursively();
        ASSERT_TRUE(QFile::link(target, state()));
        auto session = open(reset);
        EXPECT_TRUE(session->reusableChunks().completed.isEmpty());
        // The link has been replaced, and the target keeps its files with and without a reset.
        EXPECT_FALSE(QFileInfo(state()).isSymLink());
        EXPECT_EQ(QDir(target).entryList(QDir::Files), targetFiles);
    }
}

TEST_F(TranslationResumeStoreTest, FileDigestReadsAnyLengthAndFailsOnAMissingFile)
{
    // An empty file, exactly 1 MiB, and one byte more, so that reading in blocks is tested at a
    // block's end and just past it.
    for (const qsizetype size : {qsizetype(0), qsizetype(1) << 20, (qsizetype(1) << 20) + 1}) {
        const QByteArray bytes(size, 'q');
        const QString path = temp.filePath(u"blob"_qs);
        writeBytes(path, bytes);
        EXPECT_EQ(Store::fileSHA256(path), sha(bytes)) << size;
    }
    // A missing file must throw; a digest returned for it could be mistaken for that of a real
    // file.
    EXPECT_ANY_THROW(Store::fileSHA256(temp.filePath(u"missing"_qs)));
}

} // namespace
} // namespace qm
