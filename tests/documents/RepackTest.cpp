// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentExtractor.h"
#include "documents/DocumentRepacker.h"
#include "documents/DocumentTestFiles.h"
#include "documents/archive/ZipArchive.h"
#include "documents/pdf/PdfTextExtraction.h"
#include "documents/repack/PdfTextWriter.h"
#include "documents/repack/ZipWriter.h"
#include "platform/pdf/PdfDocument.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace qm::DocumentRepacker {
namespace {

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::optional<QString> repackFailure(const QString& text, const QString& output)
{
    try {
        repack(text, output);
    } catch (const Error& error) {
        return error.message();
    }
    return std::nullopt;
}

TEST(RepackTest, EachWriterReadsBackThroughTheExtractorToTheSameParagraphs)
{
    QTemporaryDir folder;
    const QString text = QStringLiteral("Первый абзац & <теги> \"кавычки\"\nSecond paragraph {braces} \\ back\n"
                                        "Третий — ещё один 😀");
    for (const char* name : {"out.html", "out.htm", "out.xhtml", "out.rtf", "out.rtfd", "out.DOCX", "out.odt",
                             "out.wordml", "out.webarchive"}) {
        SCOPED_TRACE(name);
        const QString output = folder.filePath(QString::fromLatin1(name));
        repack(text, output);
        // The converter readers end their text with a line break, as the system converter does.
        EXPECT_EQ(DocumentExtractor::extractText(output).trimmed().toStdString(), text.toStdString());
    }
    // A Word package is a real package of its kind for the reader's checks.
    EXPECT_NO_THROW(DocumentArchiveExtractor::openArchive(folder.filePath(QStringLiteral("out.DOCX"))));
}

TEST(RepackTest, FormatsWithoutAWriterAreRefusedWithTheirMessage)
{
    QTemporaryDir folder;
    EXPECT_EQ(repackFailure("x", folder.filePath("a.txt")), QStringLiteral("No repack pipeline for .txt"));
    EXPECT_EQ(repackFailure("x", folder.filePath("noextension")), QStringLiteral("No repack pipeline for ."));
    EXPECT_EQ(repackFailure("x", folder.filePath("book.EPUB")),
              QStringLiteral("EPUB requires repackEPUB(...) — pre-translated bulk text isn't enough."));
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_TRUE(supportsFormat("EPUB"));
    EXPECT_FALSE(supportsFormat("doc"));
    EXPECT_EQ(outputExtension(QStringLiteral("doc"), true), QStringLiteral("txt"));
    EXPECT_EQ(outputExtension(QStringLiteral("ODT"), true), QStringLiteral("odt"));
}

TEST(RepackTest, AFailedWriteKeepsThePreviousOutputByteForByte)
{
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("out.docx"));
    repack(QStringLiteral("first version"), output);
    const QByteArray before = contentsOf(output);

    // A link at the output is refused, never followed: its target stays as it was.
    const QString target = folder.filePath(QStringLiteral("target.odt"));
    repack(QStringLiteral("kept"), target);
    const QByteArray targetBefore = contentsOf(target);
    const QString link = folder.filePath(QStringLiteral("link.odt"));
    ASSERT_TRUE(QFile::link(target, link));
    const std::optional<QString> refused = repackFailure(QStringLiteral("new"), link);
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->startsWith(QStringLiteral("could not replace existing output link.odt"))) << refused->toStdString();
    EXPECT_EQ(contentsOf(target), targetBefore);

    if (geteuid() != 0) { // permissions do not hold the superuser back
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0500), 0);
        EXPECT_TRUE(repackFailure(QStringLiteral("second version"), output).has_value());
        ::chmod(QFile::encodeName(folder.path()).constData(), 0700);
    }
    EXPECT_EQ(contentsOf(output), before);
    QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, QStringList({"link.odt", "out.docx", "target.odt"}));
}

TEST(RepackTest, PackedBooksHaveTheStoredMimetypeFirstAndEveryOtherFileOnce)
{
    QTemporaryDir book;
    QTemporaryDir outside;
    QDir(book.path()).mkpath(QStringLiteral("OEBPS/Text"));
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(book.filePath(QStringLiteral("OEBPS/Text/ch1.xhtml")), "<p>One</p>");
    QDir(book.path()).mkpath(QStringLiteral("META-INF"));
    write(book.filePath(QStringLiteral("META-INF/container.xml")), "<container/>");
    write(outside.filePath(QStringLiteral("secret.txt")), "private");
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("secret.txt")), book.filePath(QStringLiteral("OEBPS/Text/ch2.xhtml"))));
    ASSERT_TRUE(QFile::link(outside.path(), book.filePath(QStringLiteral("OEBPS/linked"))));
    QDir(book.path()).mkpath(QStringLiteral(".fonts"));
    write(book.filePath(QStringLiteral(".fonts/.font.otf")), "font");

    QTemporaryDir out;
    const QString output = out.filePath(QStringLiteral("book.epub"));
    zipEPUB(book.path(), output);
    const QByteArray archive = contentsOf(output);
    EXPECT_EQ(archive.mid(30, 8), "mimetype");
    EXPECT_EQ(archive.mid(38, 20), "application/epub+zip"); // stored: the bytes stand as they are
    const DocumentArchiveExtractor::ArchiveIndex index = DocumentArchiveExtractor::openArchive(output);
    EXPECT_EQ(index.entryNames,
              QStringList({"mimetype", ".fonts/.font.otf", "META-INF/container.xml", "OEBPS/Text/ch1.xhtml"}));
    EXPECT_EQ(DocumentArchiveExtractor::extractEntry(QStringLiteral("OEBPS/Text/ch1.xhtml"), output, index), "<p>One</p>");
    EXPECT_EQ(index.member(QStringLiteral("mimetype"))->method, 0);
    EXPECT_EQ(index.member(QStringLiteral("OEBPS/Text/ch1.xhtml"))->method, 8);

    // An existing mimetype is kept as it is.
    write(book.filePath(QStringLiteral("mimetype")), "application/epub+zip");
    zipEPUB(book.path(), output);
    EXPECT_EQ(contentsOf(book.filePath(QStringLiteral("mimetype"))), "application/epub+zip");
}

} // namespace
} // namespace qm::DocumentRepacker

namespace qm::DocumentRepacker {
namespace {

int pagesOf(const QString& path)
{
    return DocumentExtractor::openPDF(path)->pageCount();
}

TEST(RepackPdfTest, PagesFollowTheTextAreaAndTheLimitIsAnError)
{
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("out.pdf"));
    EXPECT_EQ(repackFailure(QString(), output), QStringLiteral("PDF generation produced no pages"));
    EXPECT_FALSE(QFile::exists(output));

    // The most lines one text area holds, found by the writer's own layout.
    QString full = QStringLiteral("Строка");
    while (pdfPageCount(full + QStringLiteral("\nСтрока")) == 1)
        full += QStringLiteral("\nСтрока");
    repack(full, output);
    EXPECT_EQ(pagesOf(output), 1);
    EXPECT_TRUE(DocumentExtractor::extractText(output).contains(QStringLiteral("Строка")));
    repack(full + QStringLiteral("\nx"), output);
    EXPECT_EQ(pagesOf(output), 2);

    const QByteArray before = contentsOf(output);
    const qsizetype linesPerPage = full.count(u'\n') + 1;
    const QString tooLong = QStringLiteral("line\n").repeated(linesPerPage * maximumPdfPages + 1);
    EXPECT_EQ(repackFailure(tooLong, output), QStringLiteral("PDF would exceed 5000 pages"));
    EXPECT_EQ(contentsOf(output), before);
}

} // namespace
} // namespace qm::DocumentRepacker
