// SPDX-License-Identifier: GPL-3.0-or-later
// Importing documents into research: the text path's one section, note and
// warnings, the sections' offsets, the limits, a file that changes during the
// import, and cancellation that always ends as such.
#include "base/CancellationError.h"
#include "base/NativePath.h"
#include "base/WorkPool.h"
#include "support/NativeNamedFile.h"
#include "documents/AssistantAttachmentImporter.h"
#include "documents/DocumentExtractorError.h"
#include "documents/DocumentRepacker.h"
#include "research/import/ResearchDocumentImporter.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>


#include <atomic>
#include <functional>
#include <thread>

namespace qm::test {
namespace {

namespace Importer = ResearchDocumentImporter;
using DocumentExtractor::Error;

const QString convertedWarning = QStringLiteral("This format was converted to text; verify tables, notes and reading "
                                                "order against the saved original. Original page/chapter locators "
                                                "are unavailable.");
const QString packageWarning = QStringLiteral("The complete RTFD package is retained. Text embedded in attachments "
                                              "and images is not OCR processed; verify these against the saved "
                                              "original.");

class ResearchDocumentImporterTest : public ::testing::Test {
protected:
    QTemporaryDir folder;

    QString path(const QString& name) const { return folder.filePath(name); }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        return file;
    }

    static QString failureOf(const std::function<void()>& run)
    {
        try {
            run();
        } catch (const Error& error) {
            return error.detail();
        } catch (const AssistantAttachmentImporter::ImportError& error) {
            return QString::fromUtf8(error.what());
        } catch (const CancellationError&) {
            return QStringLiteral("cancelled");
        }
        return QStringLiteral("no failure");
    }
};

TEST_F(ResearchDocumentImporterTest, SectionsFollowEachOtherThreeLineFeedsApart)
{
    Importer::Content content;
    content.appendSection(QString(), QStringLiteral("empty"));
    content.appendSection(QStringLiteral("a"), QStringLiteral("first"), 3, QStringLiteral("ch1.xhtml"));
    content.appendSection(QStringLiteral("b"), QStringLiteral("second"));
    EXPECT_EQ(content.text, QStringLiteral("a\n\n\nb"));
    EXPECT_EQ(content.utf16Length, 5);
    ASSERT_EQ(content.sections.size(), 3u);
    const std::vector<std::pair<qint64, qint64>> ranges{{0, 0}, {0, 1}, {4, 5}};
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        EXPECT_EQ(content.sections[i].startUTF16Offset, ranges[i].first) << i;
        EXPECT_EQ(content.sections[i].endUTF16Offset, ranges[i].second) << i;
    }
    EXPECT_EQ(content.sections[1].page, 3);
    EXPECT_EQ(content.sections[1].originalPath, QStringLiteral("ch1.xhtml"));
}

TEST_F(ResearchDocumentImporterTest, TheTextLimitHoldsAtItsBoundAndLeavesTheContentAsItWas)
{
    // Three line feeds and one letter after the text: ending exactly at the
    // limit fits, one unit more does not and changes nothing.
    Importer::Content fits;
    fits.appendSection(QString(Importer::maximumTextUnits - 4, QLatin1Char('x')), QStringLiteral("most"));
    fits.appendSection(QStringLiteral("y"), QStringLiteral("last"));
    EXPECT_EQ(fits.utf16Length, Importer::maximumTextUnits);
    Importer::Content over;
    over.appendSection(QString(Importer::maximumTextUnits - 3, QLatin1Char('x')), QStringLiteral("most"));
    EXPECT_EQ(failureOf([&] { over.appendSection(QStringLiteral("y"), QStringLiteral("over")); }),
        "research text exceeds 32 million UTF-16 units; split the source into volumes");
    EXPECT_EQ(over.utf16Length, Importer::maximumTextUnits - 3);
    EXPECT_EQ(over.text.size(), Importer::maximumTextUnits - 3);
    EXPECT_EQ(over.sections.size(), 1u);

    // Through the whole import: exactly the limit imports, one unit more fails.
    const QString exact = write("exact.txt", QByteArray(Importer::maximumTextUnits, 'a'));
    EXPECT_EQ(Importer::performImport(exact).text.size(), Importer::maximumTextUnits);
    const QString tooLong = write("over.txt", QByteArray(Importer::maximumTextUnits + 1, 'a'));
    EXPECT_EQ(failureOf([&] { Importer::performImport(tooLong); }),
        "research text exceeds 32 million UTF-16 units; split the source into volumes");
}

TEST_F(ResearchDocumentImporterTest, ControlAndFormatCharactersAreFound)
{
    const std::vector<std::pair<QString, bool>> cases{
        {QStringLiteral("tab\there"), true}, {QStringLiteral("line\nfeed"), true},
        {QString::fromUtf8("zero\u200Dwidth"), true}, {QString::fromUtf8("Буквы and spaces"), false}, {QString(), false}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Importer::containsControlCharacters(text), expected) << text.toStdString();
}

TEST_F(ResearchDocumentImporterTest, TheTextPathGivesOneSectionWithItsNoteAndWarnings)
{
    const QByteArray notes = "First line\nsecond line\n";
    const ResearchImportedDocument plain = Importer::performImport(write("Notes.TXT", notes));
    EXPECT_EQ(plain.displayName, QStringLiteral("Notes.TXT"));
    EXPECT_EQ(plain.text, QString::fromUtf8(notes));
    ASSERT_EQ(plain.sections.size(), 1u);
    EXPECT_EQ(plain.sections[0].title, QStringLiteral("Notes"));
    EXPECT_EQ(plain.sections[0].endUTF16Offset, notes.size());
    EXPECT_FALSE(plain.sections[0].page.has_value());
    EXPECT_TRUE(plain.warnings.isEmpty());
    EXPECT_EQ(plain.importNote, QStringLiteral("Converted document text. Locators refer to this saved text snapshot; "
                                               "original page and chapter layout is not preserved."));
    EXPECT_EQ(plain.originalDigest,
        QString::fromLatin1(QCryptographicHash::hash(notes, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(plain.originalPath, path("Notes.TXT"));

    DocumentRepacker::repack(QStringLiteral("Quarterly report\n\nSecond paragraph"), path("Report.docx"));
    const ResearchImportedDocument word = Importer::performImport(path("Report.docx"));
    EXPECT_EQ(word.sections.at(0).title, QStringLiteral("Report"));
    EXPECT_TRUE(word.text.contains(QStringLiteral("Quarterly report")));
    EXPECT_EQ(word.warnings, QStringList{convertedWarning});

    DocumentRepacker::repack(QStringLiteral("Packaged text"), path("Letter.rtfd"));
    const ResearchImportedDocument packaged = Importer::performImport(path("Letter.rtfd"));
    EXPECT_TRUE(packaged.text.contains(QStringLiteral("Packaged text")));
    EXPECT_EQ(packaged.warnings, (QStringList{convertedWarning, packageWarning}));
}

TEST_F(ResearchDocumentImporterTest, AFileWhoseNameIsNotUtf8IsImportedUnderAReadableName)
{
    // The name's own bytes, as a file chooser's URL carries them.
    const QByteArray native = nativePath(folder.path()) + "/caf\xe9-latin1.txt";
    const test::NativeNamedFile written(native, "Les notes du caf\xc3\xa9.");
    const QString path = pathOfUrl(QUrl::fromEncoded("file://" + native.toPercentEncoding("/")));
    const ResearchImportedDocument document = Importer::performImport(path);
    EXPECT_EQ(document.text, QStringLiteral("Les notes du café."));
    EXPECT_EQ(document.displayName, QStringLiteral("caf\\xE9-latin1.txt"));
    ASSERT_EQ(document.sections.size(), 1u);
    EXPECT_EQ(document.sections[0].title, QStringLiteral("caf\\xE9-latin1"));

    // A name that is gone is said readably, never with a replacement character.
    const QString gone = pathFromNative(nativePath(folder.path()) + "/gone-\xe9.txt");
    QString failure;
    try {
        Importer::performImport(gone);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    EXPECT_TRUE(failure.contains(QStringLiteral("gone-\\xE9.txt"))) << failure.toStdString();
    EXPECT_FALSE(failure.contains(QChar::ReplacementCharacter)) << failure.toStdString();
}

TEST_F(ResearchDocumentImporterTest, WhatCannotBeImportedFailsWholeWithOneClearMessage)
{
    write("blank.md", " \n\t\n  ");
    write("data.xyz", "whatever");
    write("big.png", QByteArray(26'214'401, '\0'));

    EXPECT_EQ(failureOf([&] { Importer::performImport(path("blank.md")); }), "blank.md");
    EXPECT_EQ(failureOf([&] { Importer::performImport(path("data.xyz")); }), "xyz");
    EXPECT_EQ(failureOf([&] { Importer::performImport(path("big.png")); }),
        "Attachment is too large. The local limit is 25 MB.");

    // Saved again between the two digests.
    const QString changing = write("draft.txt", "first version");
    EXPECT_EQ(failureOf([&] {
        Importer::performImport(changing, {}, {[&] { write("draft.txt", "second version"); }});
    }),
        "the source changed during import; try again after saving it");
}

TEST_F(ResearchDocumentImporterTest, ImportsRunOnThePoolAndAStopAlwaysEndsInCancellation)
{
    WorkPool readers;
    const QString file = write("Essay.txt", "An essay about rivers.");
    EXPECT_EQ(Importer::importDocument(file, readers).text, QStringLiteral("An essay about rivers."));

    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_EQ(failureOf([&] { Importer::importDocument(file, readers, stopped.get_token()); }), "cancelled");

    // A stop that arrives once the text is read ends as a cancellation, never
    // as the document.
    // The hook holds its own copy of the source: the worker may still be
    // inside request_stop() when the waiting caller has already returned.
    std::stop_source late;
    EXPECT_EQ(failureOf([&] {
        Importer::importDocument(file, readers, late.get_token(), {[late]() mutable { late.request_stop(); }});
    }),
        "cancelled");
}

// The pool drains under a running import (the application quits), or has
// drained before the import could start: the waiting caller is released with
// a cancellation in both cases instead of waiting for ever.
TEST_F(ResearchDocumentImporterTest, ADrainedPoolEndsTheWaitInCancellation)
{
    const QString file = write("Essay.txt", "An essay about rivers.");
    {
        WorkPool readers;
        std::atomic<bool> reading{false};
        QString outcome;
        std::thread caller([&] {
            outcome = failureOf([&] {
                Importer::importDocument(file, readers, {}, {[&] {
                    reading = true;
                    while (!readers.isDraining())
                        std::this_thread::yield();
                }});
            });
        });
        while (!reading)
            std::this_thread::yield();
        readers.drain();
        caller.join();
        EXPECT_EQ(outcome, "cancelled");
    }
    WorkPool drained;
    drained.drain();
    EXPECT_EQ(failureOf([&] { Importer::importDocument(file, drained); }), "cancelled");
}

TEST(AssistantAttachmentImporterTest, FilesAreDocumentsImagesOrUnsupportedByTheirExtension)
{
    using AssistantAttachmentImporter::Kind;
    const std::vector<std::pair<const char*, Kind>> cases{
        {"Report.PDF", Kind::document}, {"book.epub", Kind::document}, {"notes.md", Kind::document},
        {"table.csv", Kind::document}, {"film.srt", Kind::document}, {"Letter.rtfd", Kind::document},
        {"scan.TIFF", Kind::image}, {"photo.heic", Kind::image}, {"drawing.svg", Kind::image},
        {"archive.xyz", Kind::unsupported}, {"noextension", Kind::unsupported}};
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(AssistantAttachmentImporter::isSupported(QString::fromUtf8(name)), kind) << name;
}

} // namespace
} // namespace qm::test
