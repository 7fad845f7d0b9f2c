// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CancellationError.h"
#include "base/NativePath.h"
#include "documents/DocumentExtractorError.h"
#include "documents/DocumentTestFiles.h"
#include "documents/ZipFixture.h"
#include "documents/archive/ZipArchive.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>

#include <cstdio>
#include <unistd.h>

namespace qm::DocumentArchiveExtractor {
namespace {

using DocumentExtractor::Error;
using test::ZipFixture;
using test::ZipFixtureEntry;
using Kind = Error::Kind;

struct Failure {
    Kind kind;
    QString detail;
};

std::optional<Failure> failureOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const Error& error) {
        return Failure{error.kind(), error.detail()};
    }
    return std::nullopt;
}

std::optional<Failure> indexFailure(const QByteArray& archive)
{
    return failureOf([&] { readCentralDirectory(archive, QStringLiteral("book.zip")); });
}

#define EXPECT_FAILS(result, expectedKind, expectedDetail)                                                             \
    do {                                                                                                               \
        const std::optional<Failure> failure_ = (result);                                                              \
        ASSERT_TRUE(failure_.has_value()) << "expected: " << QString(expectedDetail).toStdString();                    \
        EXPECT_EQ(failure_->kind, (expectedKind)) << failure_->detail.toStdString();                                    \
        EXPECT_EQ(failure_->detail, QString(expectedDetail));                                                          \
    } while (false)

ZipFixtureEntry file(const QByteArray& name, const QByteArray& content, quint16 method = 8)
{
    ZipFixtureEntry entry;
    entry.name = name;
    entry.content = content;
    entry.method = method;
    return entry;
}

ZipFixture archiveOf(QList<ZipFixtureEntry> entries)
{
    ZipFixture fixture;
    fixture.entries = std::move(entries);
    return fixture;
}

// An entry whose declared expanded size is `expanded` over `stored` real bytes.
ZipFixtureEntry declared(const QByteArray& name, quint64 expanded, qsizetype stored)
{
    ZipFixtureEntry entry = file(name, {}, 0);
    entry.payload = QByteArray(stored, 'x');
    entry.declaredExpandedSize = expanded;
    return entry;
}

TEST(ZipArchiveTest, IndexesNamesSizesAndPayloadOffsetsInDirectoryOrder)
{
    const QByteArray text("Chapter one.\nChapter one again and again and again.");
    ZipFixture fixture = archiveOf({file("mimetype", "application/epub+zip", 0), file("OEBPS/", {}, 0),
                                    file("OEBPS/ch1.xhtml", text)});
    fixture.leading = "prefix bytes"; // offsets are absolute, not relative to the first header
    const QByteArray archive = fixture.build();
    const ArchiveIndex index = readCentralDirectory(archive, QStringLiteral("book.epub"));
    EXPECT_EQ(index.entryNames, QStringList({"mimetype", "OEBPS/", "OEBPS/ch1.xhtml"}));
    const ArchiveMember* mimetype = index.member(QStringLiteral("mimetype"));
    ASSERT_NE(mimetype, nullptr);
    EXPECT_EQ(archive.mid(mimetype->payloadOffset, mimetype->compressedSize), "application/epub+zip");
    EXPECT_EQ(mimetype->method, 0);
    const ArchiveMember* chapter = index.member(QStringLiteral("OEBPS/ch1.xhtml"));
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(chapter->method, 8);
    EXPECT_EQ(chapter->expandedSize, text.size());
    EXPECT_EQ(chapter->checksum, checksum(text));
    EXPECT_EQ(index.expandedTotal, 20 + text.size());
    EXPECT_EQ(index.compressedTotal, 20 + chapter->compressedSize);
}

TEST(ZipArchiveTest, FooterAndDirectoryStructureFaultsAreNamed)
{
    const QByteArray good = archiveOf({file("a.txt", "hello")}).build();
    ZipFixture stray = archiveOf({file("a.txt", "hello")});
    stray.trailing = "!";
    ZipFixture commentHoldsSignature = archiveOf({file("a.txt", "hello")});
    commentHoldsSignature.comment = QByteArray::fromHex("504B0506") + QByteArray(30, 'c');
    QByteArray emptyEnd = QByteArray::fromHex("504B0506") + QByteArray(18, '\0');
    QByteArray split = good;
    split[good.size() - 22 + 4] = 1;
    QByteArray countMismatch = good;
    countMismatch[good.size() - 22 + 8] = 2;
    QByteArray saturatedWithoutLocator = good;
    saturatedWithoutLocator[good.size() - 22 + 10] = char(0xFF);
    saturatedWithoutLocator[good.size() - 22 + 11] = char(0xFF);
    QByteArray outside = good;
    outside[good.size() - 22 + 16] = char(0x7F); // directory offset far past the end
    QByteArray extraDirectoryBytes = good;
    extraDirectoryBytes[good.size() - 22 + 12] = char(extraDirectoryBytes[good.size() - 22 + 12] + 1);
    extraDirectoryBytes[good.size() - 22 + 16] = char(extraDirectoryBytes[good.size() - 22 + 16] - 1);

    EXPECT_FAILS(indexFailure(QByteArray::fromHex("504B0304") + QByteArray(17, '\0')), Kind::corrupt,
                 "truncated ZIP footer");
    EXPECT_FAILS(indexFailure(emptyEnd), Kind::corrupt, "archive contains no readable entries");
    EXPECT_FAILS(indexFailure(stray.build()), Kind::corrupt, "ZIP footer is missing");
    EXPECT_FALSE(indexFailure(commentHoldsSignature.build()).has_value());
    EXPECT_FAILS(indexFailure(split), Kind::corrupt, "split ZIP archives are not supported");
    EXPECT_FAILS(indexFailure(countMismatch), Kind::corrupt, "inconsistent ZIP entry count");
    EXPECT_FAILS(indexFailure(saturatedWithoutLocator), Kind::corrupt, "invalid or split ZIP64 archive");
    EXPECT_FAILS(indexFailure(outside), Kind::corrupt, "ZIP directory points outside the archive");
    EXPECT_FAILS(indexFailure(extraDirectoryBytes), Kind::corrupt, "invalid ZIP central directory entry");
}

TEST(ZipArchiveTest, Zip64RecordsAndDataDescriptorsAreRead)
{
    test::DocumentTestFiles files;
    ZipFixtureEntry big = file("word/document.xml", QByteArray(5000, 'w'));
    big.zip64 = true;
    ZipFixtureEntry described = file("word/styles.xml", "styles");
    described.dataDescriptor = true;
    described.flags = 0x0008;
    ZipFixture fixture = archiveOf({big, described});
    fixture.zip64End = true;
    const QString path = files.write(QStringLiteral("big.docx"), fixture.build());
    const ArchiveIndex index = openArchive(path);
    EXPECT_EQ(index.entryNames.size(), 2);
    EXPECT_EQ(extractEntry(QStringLiteral("word/document.xml"), path, index), QByteArray(5000, 'w'));
    EXPECT_EQ(extractEntry(QStringLiteral("word/styles.xml"), path, index), "styles");

    // Saturated sizes with no ZIP64 field keep their values and are too large.
    ZipFixtureEntry saturated = file("a.txt", {}, 0);
    saturated.declaredExpandedSize = 0xFFFFFFFF;
    saturated.declaredCompressedSize = 0xFFFFFFFF;
    EXPECT_FAILS(indexFailure(archiveOf({saturated}).build()), Kind::tooLarge,
                 "archive entry exceeds supported size: a.txt");
}

TEST(ZipArchiveTest, EachLimitPassesAtItsBoundAndFailsOnePast)
{
    auto entries = [](int count) {
        ZipFixture fixture;
        for (int i = 0; i < count; ++i)
            fixture.entries.append(file("f" + QByteArray::number(i), {}, 0));
        return fixture.build();
    };
    EXPECT_FALSE(indexFailure(entries(10'000)).has_value());
    EXPECT_FAILS(indexFailure(entries(10'001)), Kind::tooLarge, "archive contains more than 10000 entries");

    // 134,217,728 / 536,871 stays under the ratio limit, so only the size decides.
    EXPECT_FALSE(indexFailure(archiveOf({declared("a", 134'217'728, 536'871)}).build()).has_value());
    EXPECT_FAILS(indexFailure(archiveOf({declared("a", 134'217'729, 536'871)}).build()), Kind::tooLarge,
                 "archive entry exceeds supported size: a");

    QList<ZipFixtureEntry> full;
    for (const char* name : {"a", "b", "c", "d"})
        full.append(declared(name, 134'217'728, 540'000));
    EXPECT_FALSE(indexFailure(archiveOf(full).build()).has_value());
    full.append(declared("e", 1, 1));
    EXPECT_FAILS(indexFailure(archiveOf(full).build()), Kind::tooLarge, "expanded archive exceeds 512 MB");

    EXPECT_FALSE(indexFailure(archiveOf({declared("a", 250'000, 1000)}).build()).has_value());
    EXPECT_FAILS(indexFailure(archiveOf({declared("a", 251'000, 1000)}).build()), Kind::unsafeArchive,
                 "suspicious compression ratio (possible ZIP bomb)");
    EXPECT_FALSE(indexFailure(archiveOf({file("a", "plain text", 0)}).build()).has_value());
    EXPECT_FAILS(indexFailure(archiveOf({declared("a", 10, 0)}).build()), Kind::unsafeArchive,
                 "suspicious compression ratio (possible ZIP bomb)");
}

TEST(ZipArchiveTest, UnsafeNamesAreRefusedAndHarmlessOnesKept)
{
    for (const QByteArray& name : {QByteArray("../evil.txt"), QByteArray("a/../../b"), QByteArray("/etc/passwd"),
                                   QByteArray("C:/x"), QByteArray("a\\b"), QByteArray("a\0b", 3), QByteArray("..")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FAILS(indexFailure(archiveOf({file(name, "x", 0)}).build()), Kind::unsafeArchive,
                     QStringLiteral("unsafe archive path: ") + QString::fromUtf8(name));
    }
    for (const char* name : {"a//b", "./a", "folder/", "a..b/c.."}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(indexFailure(archiveOf({file(name, {}, 0)}).build()).has_value());
    }
    // A Unicode path field cannot hide a raw name that is itself unsafe.
    ZipFixtureEntry disguised = file("../x", "x", 0);
    disguised.centralExtra = test::unicodePathField("../x", "safe.txt");
    EXPECT_FAILS(indexFailure(archiveOf({disguised}).build()), Kind::unsafeArchive, "unsafe archive path: ../x");
}

TEST(ZipArchiveTest, NamesCompareComposedAndDecomposedAsOne)
{
    const QByteArray composed = QStringLiteral("caf\u00e9.txt").toUtf8();
    const QByteArray decomposed = QStringLiteral("cafe\u0301.txt").toUtf8();
    EXPECT_FAILS(indexFailure(archiveOf({file(composed, "1", 0), file(decomposed, "2", 0)}).build()),
                 Kind::unsafeArchive, QStringLiteral("duplicate entry: cafe\u0301.txt"));
    EXPECT_FAILS(indexFailure(archiveOf({file("a.txt", "1", 0), file("a.txt", "2", 0)}).build()), Kind::unsafeArchive,
                 "duplicate entry: a.txt");

    test::DocumentTestFiles files;
    const QString path = files.write(QStringLiteral("a.zip"), archiveOf({file(decomposed, "accent")}).build());
    const ArchiveIndex index = openArchive(path);
    EXPECT_EQ(extractEntry(QString::fromUtf8(composed), path, index), "accent");
}

TEST(ZipArchiveTest, NameEncodingsFollowTheFlagAndTheUnicodePathField)
{
    const QByteArray cp437Name("r\x82sum\x82.txt"); // é is 0x82 in code page 437
    ArchiveIndex index = readCentralDirectory(archiveOf({file(cp437Name, "x", 0)}).build(), "a.zip");
    EXPECT_EQ(index.entryNames, QStringList{QStringLiteral("r\u00e9sum\u00e9.txt")});

    ZipFixtureEntry flagged = file(cp437Name, "x", 0);
    flagged.flags = 0x0800;
    EXPECT_FAILS(indexFailure(archiveOf({flagged}).build()), Kind::corrupt, "invalid UTF-8 ZIP entry name");

    ZipFixtureEntry unicode = file("raw.txt", "x", 0);
    unicode.centralExtra = test::unicodePathField("raw.txt", QStringLiteral("\u0444\u0430\u0439\u043b.txt").toUtf8());
    index = readCentralDirectory(archiveOf({unicode}).build(), "a.zip");
    EXPECT_EQ(index.entryNames, QStringList{QStringLiteral("\u0444\u0430\u0439\u043b.txt")});

    ZipFixtureEntry stale = file("raw.txt", "x", 0);
    stale.centralExtra = test::unicodePathField("raw.txt", "other.txt", false);
    index = readCentralDirectory(archiveOf({stale}).build(), "a.zip");
    EXPECT_EQ(index.entryNames, QStringList{"raw.txt"});

    ZipFixtureEntry conflicting = file("raw.txt", "x", 0);
    conflicting.centralExtra =
        test::unicodePathField("raw.txt", "one.txt") + test::unicodePathField("raw.txt", "two.txt");
    EXPECT_FAILS(indexFailure(archiveOf({conflicting}).build()), Kind::corrupt, "conflicting Unicode ZIP entry names");

    ZipFixtureEntry badExtra = file("raw.txt", "x", 0);
    badExtra.centralExtra = QByteArray::fromHex("99990900") + "abc";
    EXPECT_FAILS(indexFailure(archiveOf({badExtra}).build()), Kind::corrupt, "invalid ZIP extra field size");
}

TEST(ZipArchiveTest, LinksAndSpecialFilesAreRefusedFromEveryHostThatMakesThem)
{
    struct Case {
        quint8 host;
        quint32 type;
        const char* refusal; // none: indexed
    };
    const Case cases[] = {
        {3, 0120000, "symbolic link entry: ch.xhtml"},  {19, 0120000, "symbolic link entry: ch.xhtml"},
        {16, 0120000, "symbolic link entry: ch.xhtml"}, {2, 0120000, "symbolic link entry: ch.xhtml"},
        {5, 0120000, "symbolic link entry: ch.xhtml"},  {30, 0120000, "symbolic link entry: ch.xhtml"},
        {3, 0060000, "special file entry: ch.xhtml"},   {3, 0010000, "special file entry: ch.xhtml"},
        {3, 0100000, nullptr},                          {3, 0040000, nullptr},
        {3, 0, nullptr},                                {0, 0120000, nullptr},
        {11, 0120000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "host " << int(c.host) << " type " << std::oct << c.type);
        ZipFixtureEntry entry = file("ch.xhtml", "/home/user/.ssh/id_ed25519", 0);
        entry.host = c.host;
        entry.externalAttributes = (c.type | 0777) << 16;
        const std::optional<Failure> failure = indexFailure(archiveOf({entry}).build());
        if (c.refusal)
            EXPECT_FAILS(failure, Kind::unsafeArchive, c.refusal);
        else
            EXPECT_FALSE(failure.has_value());
    }

    // From host 0 the link bits mean nothing: the entry is read as plain bytes.
    test::DocumentTestFiles files;
    ZipFixtureEntry dos = file("ch.xhtml", "/etc/passwd", 0);
    dos.host = 0;
    dos.externalAttributes = 0120777u << 16;
    const QString path = files.write(QStringLiteral("dos.epub"), archiveOf({dos}).build());
    EXPECT_EQ(extractEntry(QStringLiteral("ch.xhtml"), path, openArchive(path)), "/etc/passwd");
}

TEST(ZipArchiveTest, EncryptionAndLocalHeaderMismatchesAreRefused)
{
    for (quint16 flag : {quint16(0x0001), quint16(0x0040), quint16(0x2000)}) {
        ZipFixtureEntry entry = file("secret.xml", "x", 0);
        entry.flags = flag;
        EXPECT_FAILS(indexFailure(archiveOf({file("a.xml", "readable", 0), entry}).build()), Kind::passwordProtected,
                     "book.zip contains password-protected archive entries");
    }
    ZipFixtureEntry aes = file("secret.xml", "x", 99);
    EXPECT_FAILS(indexFailure(archiveOf({aes}).build()), Kind::passwordProtected,
                 "book.zip contains password-protected archive entries");

    ZipFixtureEntry renamed = file("word/document.xml", "x", 0);
    renamed.localName = "word/document.xmm";
    EXPECT_FAILS(indexFailure(archiveOf({renamed}).build()), Kind::corrupt,
                 "inconsistent ZIP local entry: word/document.xml");

    // A payload that runs into the central directory cannot belong to the entry.
    ZipFixtureEntry overlong = file("a.txt", "abc", 0);
    overlong.declaredCompressedSize = 40;
    overlong.declaredExpandedSize = 40;
    EXPECT_FAILS(indexFailure(archiveOf({overlong}).build()), Kind::corrupt, "inconsistent ZIP local entry: a.txt");
}

TEST(ZipArchiveTest, OpeningChecksTheSignatureAndTheFileSizeFirst)
{
    test::DocumentTestFiles files;
    const QString ole = files.write(QStringLiteral("legacy.docx"),
                                    QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\0'));
    EXPECT_FAILS(failureOf([&] { openArchive(ole); }), Kind::passwordProtected,
                 "legacy.docx is an encrypted or legacy OLE container");
    const QString text = files.write(QStringLiteral("notes.docx"), "just text");
    EXPECT_FAILS(failureOf([&] { openArchive(text); }), Kind::corrupt, "notes.docx is not a valid ZIP-based document");
    EXPECT_EQ(failureOf([&] { openArchive(files.path(QStringLiteral("absent.docx"))); })->kind, Kind::readFailed);

    // A sparse 600 MB file is refused by its size before any entry is read.
    const QString huge = files.write(QStringLiteral("huge.zip"), archiveOf({file("a", "a", 0)}).build());
    ASSERT_TRUE(QFile::resize(huge, 600'000'000));
    EXPECT_FAILS(failureOf([&] { openArchive(huge); }), Kind::tooLarge, "archive exceeds 512 MB");

    std::stop_source stop;
    stop.request_stop();
    const QString fine = files.write(QStringLiteral("fine.zip"), archiveOf({file("a", "a", 0)}).build());
    EXPECT_THROW(openArchive(fine, stop.get_token()), CancellationError);
}

TEST(ZipArchiveTest, EntriesAreHeldToTheirDeclaredSizeAndChecksum)
{
    test::DocumentTestFiles files;
    const QByteArray text = QByteArray("The quick brown fox. ").repeated(400);
    ZipFixtureEntry longer = file("longer.txt", text);
    longer.declaredExpandedSize = text.size() - 1;
    ZipFixtureEntry shorter = file("shorter.txt", text);
    shorter.declaredExpandedSize = text.size() + 1;
    ZipFixtureEntry trailing = file("trailing.txt", text);
    trailing.payload = test::rawDeflate(text) + "!";
    ZipFixtureEntry cut = file("cut.txt", text);
    cut.payload = test::rawDeflate(text).left(20);
    ZipFixtureEntry wrongCrc = file("crc.txt", text);
    wrongCrc.declaredCrc = checksum(text) ^ 1;
    ZipFixtureEntry inconsistentStored = file("stored.txt", "abcdef", 0);
    inconsistentStored.declaredExpandedSize = 5;
    ZipFixtureEntry empty = file("empty.txt", {}, 0);
    ZipFixtureEntry emptyDeflated = file("empty-deflated.txt", {});

    const QString path = files.write(
        QStringLiteral("entries.zip"),
        archiveOf({file("good.txt", text), longer, shorter, trailing, cut, wrongCrc, inconsistentStored, empty,
                   emptyDeflated})
            .build());
    const ArchiveIndex index = openArchive(path);
    auto failure = [&](const char* name) {
        return failureOf([&] { extractEntry(QString::fromLatin1(name), path, index); });
    };
    EXPECT_EQ(extractEntry(QStringLiteral("good.txt"), path, index), text);
    EXPECT_FAILS(failure("longer.txt"), Kind::tooLarge, "archive entry exceeds its declared size or import limit");
    EXPECT_FAILS(failure("shorter.txt"), Kind::corrupt, "ZIP compressed stream has inconsistent sizes");
    EXPECT_FAILS(failure("trailing.txt"), Kind::corrupt, "ZIP compressed stream has inconsistent sizes");
    EXPECT_FAILS(failure("cut.txt"), Kind::corrupt, "invalid or incomplete ZIP compressed stream");
    EXPECT_FAILS(failure("crc.txt"), Kind::corrupt, "archive entry failed size or checksum validation: crc.txt");
    EXPECT_FAILS(failure("stored.txt"), Kind::corrupt, "stored ZIP entry has inconsistent sizes: stored.txt");
    EXPECT_FAILS(failure("absent.txt"), Kind::corrupt, "archive is missing absent.txt");
    EXPECT_FAILS(failure("../good.txt"), Kind::unsafeArchive, "unsafe archive path: ../good.txt");
    EXPECT_EQ(extractEntry(QStringLiteral("empty.txt"), path, index), QByteArray());
    EXPECT_EQ(extractEntry(QStringLiteral("empty-deflated.txt"), path, index), QByteArray());

    // Shortened after indexing: the payload now lies past the end.
    QFile::resize(path, index.member(QStringLiteral("good.txt"))->payloadOffset + 3);
    EXPECT_FAILS(failure("good.txt"), Kind::corrupt, "archive changed or was truncated: good.txt");
}

TEST(ZipArchiveTest, OtherMethodsAreReadThroughTheArchiveToolByLiteralName)
{
    test::DocumentTestFiles files;
    const QByteArray text = QByteArray("bzip2 chapter text. ").repeated(50);
    ZipFixtureEntry lying = file("lying.txt", text, 12);
    lying.declaredExpandedSize = text.size() - 1;
    lying.declaredCrc = checksum(text.left(text.size() - 1));
    const QString path = files.write(QStringLiteral("bz.zip"),
                                     archiveOf({file("chapter.txt", text, 12), file("-n", "dash", 12),
                                                file("a[1]*.txt", "brackets", 12), file("a1x.txt", "decoy", 12),
                                                lying})
                                         .build());
    const ArchiveIndex index = openArchive(path);
    EXPECT_EQ(extractEntry(QStringLiteral("chapter.txt"), path, index), text);
    EXPECT_EQ(extractEntry(QStringLiteral("-n"), path, index), "dash");
    EXPECT_EQ(extractEntry(QStringLiteral("a[1]*.txt"), path, index), "brackets");
    EXPECT_FAILS(failureOf([&] { extractEntry(QStringLiteral("lying.txt"), path, index); }), Kind::tooLarge,
                 "archive entry exceeds its declared size or import limit");

    // The tool reads the archive that was opened: one whose name is not UTF-8
    // is read too...
    const QByteArray latin1 = nativePath(files.path(QString())) + "/caf\xe9.zip";
    ASSERT_EQ(::rename(QFile::encodeName(path).constData(), latin1.constData()), 0);
    const QString escaped = pathFromNative(latin1);
    EXPECT_EQ(extractEntry(QStringLiteral("chapter.txt"), escaped, openArchive(escaped)), text);
    ::unlink(latin1.constData()); // the temporary folder cannot see it to remove it
    // ...and a wildcard in the name is no pattern: "[1]" made the tool read "r1.zip".
    const QString bracketed =
        files.write(QStringLiteral("r[1].zip"), archiveOf({file("chapter.txt", text, 12)}).build());
    files.write(QStringLiteral("r1.zip"), archiveOf({file("chapter.txt", "another archive", 12)}).build());
    EXPECT_EQ(extractEntry(QStringLiteral("chapter.txt"), bracketed, openArchive(bracketed)), text);

    EXPECT_EQ(archiveToolPattern(QStringLiteral("-a[b]*?")), QStringLiteral("\\-a\\[b\\]\\*\\?"));
    EXPECT_EQ(archiveToolPattern(QStringLiteral("[-x")), QStringLiteral("\\[-x"));
}

TEST(ZipArchiveTest, ToolFailuresAreClassifiedByTheirMessage)
{
    const Error password = archiveToolError("  Skipping: a.xml  unable to get PASSWORD\n", 82, QStringLiteral("a.zip"));
    EXPECT_EQ(password.kind(), Kind::passwordProtected);
    EXPECT_EQ(password.detail(), QStringLiteral("a.zip requires a password"));
    EXPECT_EQ(archiveToolError("Encrypted entry", 1, "a.zip").kind(), Kind::passwordProtected);
    const Error other = archiveToolError("\n  Caution: Filename Not Matched \n", 11, QStringLiteral("a.zip"));
    EXPECT_EQ(other.kind(), Kind::corrupt);
    EXPECT_EQ(other.detail(), QStringLiteral("archive tool exited 11: caution: filename not matched"));
    EXPECT_EQ(archiveToolError("\xff\xfe password", 2, "a.zip").detail(), QStringLiteral("archive tool exited 2: "));

    const std::optional<Failure> missing =
        failureOf([] { runArchiveTool(QStringLiteral("/nonexistent/unzip"), {}, 10); });
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->kind, Kind::extractionFailed);
    EXPECT_TRUE(missing->detail.startsWith(QStringLiteral("/nonexistent/unzip: "))) << missing->detail.toStdString();
}

} // namespace
} // namespace qm::DocumentArchiveExtractor
