// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Json.h"
#include "documents/DocumentRepacker.h"
#include "documents/DocumentTestFiles.h"
#include "documents/repack/BodySplit.h"
#include "documents/repack/EPUBResumeFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/time.h>

namespace qm::DocumentRepacker {
namespace {

using test::contentsOf;
using test::writeBytes;

// Checks the records that let an interrupted EPUB run be found again and a finished one be
// recognised. An identity becomes a canonical text, whose hash names the scratch and state
// folders; the same identity is saved as a JSON manifest and compared again when a completion
// record is verified. The tests vary one input at a time from the shared sample identity and
// expect a new key, a refused record or an untouched folder. Later tests cover splitting a chapter
// at its body, pruning old folders and clearing a run's cache, where the order of removal matters.
EPUBResumeIdentity sampleIdentity()
{
    EPUBResumeIdentity identity;
    identity.sourcePath = QStringLiteral("/b.epub");
    identity.sourceSize = 10;
    identity.sourceModificationTimeMicroseconds = 5;
    identity.sourceSHA256 = QStringLiteral("ab");
    identity.outputPath = QStringLiteral("/o.epub");
    identity.sourceLanguage = QStringLiteral("en");
    identity.targetLanguage = QStringLiteral("ru");
    identity.model = QStringLiteral("m");
    identity.runtimeIdentity = QStringLiteral("r");
    identity.style = QStringLiteral("literary");
    identity.thinking = true;
    return identity;
}

TEST(EpubResumeRecordsTest, CanonicalTextAndStableHashesNameTheRun)
{
    // Each field is written as its length, a colon and its value, and the fields are joined by
    // bars. The size 10 becomes 2:10 and thinking becomes 1:1. The length prefix keeps
    // neighbouring fields apart even if a value itself contains a bar or a colon.
    const EPUBResumeIdentity identity = sampleIdentity();
    EXPECT_EQ(identity.canonicalString(),
              QStringLiteral("1:3|7:/b.epub|2:10|1:5|2:ab|7:/o.epub|2:en|2:ru|1:m|1:r|8:literary|1:1"));
    // These literals pin the hash, because folder names on disk depend on it: a changed algorithm
    // would orphan saved runs. The short ones can be worked by hand: start at 5381, multiply by 33
    // and add each byte, then write the result in base 36. Empty text leaves 5381, which is 45h;
    // abc gives 193485963, which is 3772q3.
    EXPECT_EQ(stableHash(identity.canonicalString()), QStringLiteral("2g6sbarkmomqh"));
    EXPECT_EQ(stableHash(QString()), QStringLiteral("45h"));
    EXPECT_EQ(stableHash(QStringLiteral("abc")), QStringLiteral("3772q3"));
    // The marker's file name is a hash, so the slashes of a chapter's path never create subfolders
    // inside the state folder.
    EXPECT_EQ(chapterMarkerURL(QStringLiteral("/tree/OEBPS/chapter1.xhtml"), QStringLiteral("/tree"), QStringLiteral("/state")),
              QStringLiteral("/state/238ak0o4wao3z"));
    // A file outside the tree is named by its whole path.
    EXPECT_EQ(chapterMarkerURL(QStringLiteral("/elsewhere/a.xhtml"), QStringLiteral("/tree"), QStringLiteral("/state")),
              QStringLiteral("/state/") + stableHash(QStringLiteral("/elsewhere/a.xhtml")));

    // Lengths count UTF-8 bytes: é is two.
    EPUBResumeIdentity accented = identity;
    // Seven characters but eight bytes, hence the 8 in the expected prefix.
    accented.sourcePath = QStringLiteral("/é.epub");
    EXPECT_TRUE(accented.canonicalString().startsWith(QStringLiteral("1:3|8:/é.epub|")));

    // One changed setting must reach all three levels: equality, the hash and the folder derived
    // from the hash. Otherwise a run with other settings would pick up this run's partial work.
    EPUBResumeIdentity other = identity;
    other.thinking = false;
    EXPECT_FALSE(other == identity);
    EXPECT_NE(stableHash(other.canonicalString()), stableHash(identity.canonicalString()));
    EXPECT_NE(resumeLocations(other).scratchDirectory, resumeLocations(identity).scratchDirectory);

    // Canonically equivalent texts are the same identity.
    EPUBResumeIdentity composed = identity;
    // The first path holds é as one code point, the second as e followed by a combining accent. A
    // plain QString comparison calls them different, so the identity's equality has to treat the
    // two forms alike.
    composed.sourcePath = QStringLiteral("/caf\u00e9.epub");
    EPUBResumeIdentity decomposed = identity;
    decomposed.sourcePath = QStringLiteral("/cafe\u0301.epub");
    EXPECT_TRUE(composed == decomposed);
}

TEST(EpubResumeRecordsTest, ManifestIsSortedKeyJsonThatReadsBack)
{
    QTemporaryDir folder;
    const QString manifest = folder.filePath(QStringLiteral(".resume-manifest.json"));
    saveResumeManifest(sampleIdentity(), manifest, QStringLiteral("could not write EPUB resume manifest"));
    const QByteArray text = contentsOf(manifest);
    // The order of two key pairs stands in for sorted keys. The next checks also fix the spacing
    // around the colon and show that numbers and booleans are stored as JSON values, not as
    // strings.
    EXPECT_LT(text.indexOf("\"model\""), text.indexOf("\"outputPath\""));
    EXPECT_LT(text.indexOf("\"sourceSize\""), text.indexOf("\"targetLanguage\""));
    EXPECT_TRUE(text.contains("\"thinking\" : true")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"sourceSize\" : 10"));
    EXPECT_EQ(readResumeManifest(manifest), sampleIdentity());

    // A record lacking a field, or of another shape, does not decode; unknown keys are ignored.
    QJsonObject object = sampleIdentity().toJson();
    object.insert(QStringLiteral("extra"), 1);
    writeBytes(manifest, json::write(object));
    EXPECT_EQ(readResumeManifest(manifest), sampleIdentity());
    // The extra key is still in the object here. It was accepted just above, so the missing style
    // alone is what makes decoding fail.
    object.remove(QStringLiteral("style"));
    writeBytes(manifest, json::write(object));
    EXPECT_EQ(readResumeManifest(manifest), std::nullopt);
    writeBytes(manifest, "not json");
    EXPECT_EQ(readResumeManifest(manifest), std::nullopt);

    try {
        // Saving does not create the parent folder. The failure surfaces as an Error that starts
        // with the caller's own text and a colon, so the caller decides how the message opens.
        saveResumeManifest(sampleIdentity(), folder.filePath(QStringLiteral("missing/m.json")),
                           QStringLiteral("could not write EPUB resume manifest"));
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("could not write EPUB resume manifest: ")));
    }
}

TEST(EpubResumeRecordsTest, CompletionHoldsOnlyForTheSameIdentityAndUnchangedOutput)
{
    QTemporaryDir folder;
    EPUBResumeIdentity identity = sampleIdentity();
    // The Books folder is never created, so the system could not open this path as written.
    // Hashing the output succeeds only if the dot-dot step is resolved in the text of the path
    // first.
    identity.outputPath = folder.filePath(QStringLiteral("Books/../out.epub"));
    const QString output = folder.filePath(QStringLiteral("out.epub"));
    const QString record = folder.filePath(QStringLiteral("out.epub.done.json"));

    // No output: the hashing error, and no record.
    EXPECT_ANY_THROW(writeEPUBCompletion(identity, record));
    EXPECT_FALSE(QFile::exists(record));

    writeBytes(output, "finished book");
    writeEPUBCompletion(identity, record);
    EXPECT_TRUE(verifyEPUBCompletion(record, identity));
    const QJsonObject written = json::parseObject(contentsOf(record));
    // The digest is 64 characters long: 32 bytes of SHA-256, two hex digits each.
    EXPECT_EQ(written.value(QStringLiteral("schemaVersion")).toInt(), 3);
    EXPECT_EQ(written.value(QStringLiteral("outputSHA256")).toString().size(), 64);

    // Starts from a copy of the first good record, whose digest belongs to the same "finished
    // book" bytes that the loop below restores. Each edit therefore leaves a record that is wrong
    // in one respect.
    auto rewritten = [&](const std::function<void(QJsonObject&)>& change) {
        QJsonObject object = written;
        change(object);
        writeBytes(record, json::write(object));
    };
    // The output still matches its digest here, so the refusal comes from the identity alone.
    EPUBResumeIdentity otherModel = identity;
    otherModel.model = QStringLiteral("other");
    EXPECT_FALSE(verifyEPUBCompletion(record, otherModel));

    // The changes are stored as functions and run later, one per pass. The upper-case entry shows
    // that the digest is compared letter by letter: the same hex value in capitals does not count
    // as a match.
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"schema 2", [&] { rewritten([](QJsonObject& o) { o.insert(QStringLiteral("schemaVersion"), 2); }); }},
        {"no digest", [&] { rewritten([](QJsonObject& o) { o.remove(QStringLiteral("outputSHA256")); }); }},
        {"upper-case digest", [&] {
             rewritten([](QJsonObject& o) {
                 o.insert(QStringLiteral("outputSHA256"), o.value(QStringLiteral("outputSHA256")).toString().toUpper());
             });
         }},
        {"not JSON", [&] { writeBytes(record, "{ half a record"); }},
        {"changed output", [&] { writeBytes(output, "edited book"); }},
        {"missing output", [&] { QFile::remove(output); }},
    };
    // Earlier passes damage the record or the output, so both are rebuilt each time. The assertion
    // before the change proves that the record was valid, which pins the refusal on that one
    // change.
    for (const auto& [name, change] : failures) {
        SCOPED_TRACE(name);
        writeBytes(output, "finished book");
        writeEPUBCompletion(identity, record);
        ASSERT_TRUE(verifyEPUBCompletion(record, identity));
        change();
        EXPECT_FALSE(verifyEPUBCompletion(record, identity));
    }
    // An absent record is an ordinary "not complete", not an exception.
    EXPECT_FALSE(verifyEPUBCompletion(folder.filePath(QStringLiteral("none.json")), identity));
}

TEST(EpubChapterPartsTest, BodySplitKeepsEverythingOutsideTheBody)
{
    struct Case {
        const char* chapter;
        const char* prefix;
        const char* body;
        const char* suffix;
    };
    // The tags keep their case and attributes in the prefix, and a > inside a quoted attribute
    // does not end the tag. Without a body element that is both opened and closed, the whole
    // chapter counts as body, with prefix and suffix empty.
    const Case cases[] = {
        {"<html><body>Text</body></html>", "<html><body>", "Text", "</body></html>"},
        {"<HTML><BODY class=\"c\" id='x'>Text</BODY></HTML>", "<HTML><BODY class=\"c\" id='x'>", "Text", "</BODY></HTML>"},
        {"<body data-x=\"a>b\">Text</body>", "<body data-x=\"a>b\">", "Text", "</body>"},
        {"<html><body>Text", "", "<html><body>Text", ""},
        {"<p>No body</p>", "", "<p>No body</p>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapter);
        const QString chapter = QString::fromUtf8(c.chapter);
        const BodySplit split = splitAtBody(chapter);
        EXPECT_EQ(split, (BodySplit{QString::fromUtf8(c.prefix), QString::fromUtf8(c.body), QString::fromUtf8(c.suffix)}));
        // Joining the three parts must give back the chapter exactly, so that a replaced body can
        // be put between the untouched ends.
        EXPECT_EQ(split.prefix + split.body + split.suffix, chapter);
    }
    EXPECT_EQ(cyrillicLetters(QStringLiteral("Latin only")), QString());
    // Ё lies outside the contiguous А to я block in Unicode, so a simple range test would lose it.
    // Spaces, punctuation and Latin letters are dropped, and the order is kept.
    EXPECT_EQ(cyrillicLetters(QStringLiteral("Мир, world! Ёж")), QStringLiteral("МирЁж"));
}

// Uses lutimes because it stamps a symbolic link itself, where utimes would stamp the folder it
// points to. A failed assertion here returns from this helper only, not from the calling test.
void setAge(const QString& path, const QDateTime& time)
{
    const timeval times[2] = {{time_t(time.toSecsSinceEpoch()), 0}, {time_t(time.toSecsSinceEpoch()), 0}};
    ASSERT_EQ(::lutimes(QFile::encodeName(path).constData(), times), 0);
}

TEST(EpubResumeFoldersTest, PruningRemovesOnlyOldFoldersOfThePrefixOutsideTheKeepSet)
{
    QTemporaryDir folder;
    QTemporaryDir outside;
    // A fixed clock makes the ages exact: with a limit of 30 days, 31 days is stale and 29 is not.
    const QDateTime now = QDateTime(QDate(2030, 6, 1), QTime(12, 0), Qt::UTC);
    const QDateTime old = now.addDays(-31);
    QDir root(folder.path());
    for (const char* name : {"ostrel-epub-old", "ostrel-epub-kept", "ostrel-epub-young", "other-old"})
        ASSERT_TRUE(root.mkdir(QString::fromLatin1(name)));
    writeBytes(folder.filePath(QStringLiteral("ostrel-epub-old/inside.xhtml")), "x");
    writeBytes(outside.filePath(QStringLiteral("target.txt")), "keep me");
    ASSERT_TRUE(QFile::link(outside.path(), folder.filePath(QStringLiteral("ostrel-epub-link"))));
    // Ages are set after the folders have been filled, since creating a file inside a folder
    // renews that folder's modification time.
    for (const char* name : {"ostrel-epub-old", "ostrel-epub-kept", "other-old", "ostrel-epub-link"})
        setAge(folder.filePath(QString::fromLatin1(name)), old);
    setAge(folder.filePath(QStringLiteral("ostrel-epub-young")), now.addDays(-29));

    // Each survivor has one reason to stay: one is in the keep set, one is too young and one lacks
    // the prefix. The plain old folder goes although it is not empty, and so does the old link.
    pruneStaleResumeFolders(folder.path(), QStringLiteral("ostrel-epub-"), 30, {QStringLiteral("ostrel-epub-kept")},
                            [&] { return now; });
    // Hidden and system entries are included so that leftovers of unusual kinds, such as a broken
    // link, would show up too.
    QStringList left = root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    left.sort();
    EXPECT_EQ(left, QStringList({"ostrel-epub-kept", "ostrel-epub-young", "other-old"}));
    EXPECT_EQ(contentsOf(outside.filePath(QStringLiteral("target.txt"))), "keep me"); // the link went, not its target

    // A folder that cannot be listed is left alone without an error.
    pruneStaleResumeFolders(folder.filePath(QStringLiteral("missing")), QStringLiteral("x"), 30, {}, [&] { return now; });

    writeBytes(folder.filePath(QStringLiteral(".hidden")), "");
    QStringList visible = visibleEntries(folder.path());
    // Sorted before comparing, so the test does not depend on the order in which entries are
    // returned.
    visible.sort();
    EXPECT_EQ(visible, QStringList({"ostrel-epub-kept", "ostrel-epub-young", "other-old"}));
    EXPECT_TRUE(visibleEntries(folder.filePath(QStringLiteral("missing"))).isEmpty());
}

TEST(EpubResumeFoldersTest, LocationsFollowTheIdentityAndTheEarlierApplicationNames)
{
    const QString dataHome = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    // The test creates and recursively deletes folders under this path. With an empty value they
    // would sit directly below the file system root.
    ASSERT_FALSE(dataHome.isEmpty());
    QTemporaryDir books;
    EPUBResumeIdentity identity = sampleIdentity();
    identity.outputPath = books.filePath(QStringLiteral("out.epub"));
    const QString key = stableHash(identity.canonicalString());

    // Scratch files go under the data home, while the state folder is hidden beside the output
    // book. Both names end in the same key.
    const EPUBResumeLocations locations = resumeLocations(identity);
    EXPECT_EQ(locations, resumeLocations(identity));
    EXPECT_EQ(locations.scratchDirectory, dataHome + QStringLiteral("/Quillmarsh/epub-resume/ostrel-epub-") + key);
    EXPECT_EQ(locations.stateDirectory, books.filePath(QStringLiteral(".ostrel-state-") + key));
    EXPECT_EQ(locations.manifestURL, locations.stateDirectory + QStringLiteral("/.resume-manifest.json"));
    // The steps below also rely on this, since they start with neither data folder present.
    EXPECT_FALSE(QFileInfo::exists(dataHome + QStringLiteral("/Quillmarsh/epub-resume"))); // nothing is created

    // The choice depends on which folder exists. With only this one present, it is used, so work
    // already there is still found; once both exist, the default location wins again.
    ASSERT_TRUE(QDir().mkpath(dataHome + QStringLiteral("/Ostrel/epub-resume")));
    EXPECT_EQ(resumeLocations(identity).scratchDirectory, dataHome + QStringLiteral("/Ostrel/epub-resume/ostrel-epub-") + key);
    ASSERT_TRUE(QDir().mkpath(dataHome + QStringLiteral("/Quillmarsh/epub-resume")));
    EXPECT_EQ(resumeLocations(identity).scratchDirectory, locations.scratchDirectory);
    // Both folders are removed so that a later run against the same data home starts from the
    // state checked above.
    QDir(dataHome + QStringLiteral("/Ostrel")).removeRecursively();
    QDir(dataHome + QStringLiteral("/Quillmarsh/epub-resume")).removeRecursively();

    QTemporaryDir root;
    // An explicit root replaces the data home and its subfolders, but the prefix and key stay the
    // same.
    EXPECT_EQ(resumeLocations(identity, root.path()).scratchDirectory, root.filePath(QStringLiteral("ostrel-epub-") + key));
    EPUBResumeIdentity elsewhere = identity;
    // Both books share a parent folder, so the state folders can differ only by key: the output
    // path is part of the hashed text.
    elsewhere.outputPath = books.filePath(QStringLiteral("other.epub"));
    EXPECT_NE(resumeLocations(elsewhere).stateDirectory, locations.stateDirectory);

    // Clearing: nothing there succeeds; a lone scratch tree goes.
    clearEPUBResumeCache(identity, root.path());
    const EPUBResumeLocations rooted = resumeLocations(identity, root.path());
    ASSERT_TRUE(QDir().mkpath(rooted.scratchDirectory + QStringLiteral("/META-INF")));
    clearEPUBResumeCache(identity, root.path());
    EXPECT_FALSE(QFileInfo::exists(rooted.scratchDirectory));
    ASSERT_TRUE(QDir().mkpath(rooted.stateDirectory));
    ASSERT_TRUE(QDir().mkpath(rooted.scratchDirectory));
    if (geteuid() != 0) { // permissions do not hold the superuser back
        // The folder must hold something for this to fail. Removing an empty folder needs write
        // permission on its parent only, but mode 0500 prevents unlinking the marker inside it.
        writeBytes(rooted.stateDirectory + QStringLiteral("/marker"), "");
        ASSERT_EQ(::chmod(QFile::encodeName(rooted.stateDirectory).constData(), 0500), 0);
        try {
            clearEPUBResumeCache(identity, root.path());
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("could not clear EPUB resume cache .ostrel-state-") + key + ": "))
                << error.message().toStdString();
        }
        // The surviving scratch tree shows that the state folder is cleared first and that a
        // failure there stops the work. Write permission is then given back so the next call can
        // delete the folder.
        EXPECT_TRUE(QFileInfo::exists(rooted.scratchDirectory));
        ::chmod(QFile::encodeName(rooted.stateDirectory).constData(), 0700);
    }
    // A clear that failed can simply be repeated. For the superuser, who skips the block above,
    // this is the plain case with both folders present.
    clearEPUBResumeCache(identity, root.path());
    EXPECT_FALSE(QFileInfo::exists(rooted.stateDirectory));
    EXPECT_FALSE(QFileInfo::exists(rooted.scratchDirectory));
}

} // namespace
} // namespace qm::DocumentRepacker
