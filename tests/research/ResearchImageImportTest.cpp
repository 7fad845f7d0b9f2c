// SPDX-License-Identifier: GPL-3.0-or-later
// The image path of the research import: frames in order as "Page N"
// sections, every frame's size checked on its header before any decoding,
// recognizer failures and stops, and the one entry every format is reached by.
#include "../documents/PdfFixtures.h"
#include "base/CancellationError.h"
#include "base/WorkPool.h"
#include "documents/AssistantAttachmentImporter.h"
#include "documents/DocumentExtractorError.h"
#include "documents/repack/ZipWriter.h"
#include "research/import/ResearchDocumentImporter.h"
#include "ResearchImportFailure.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

namespace qm::test {
namespace {

namespace Importer = ResearchDocumentImporter;
using DocumentExtractor::Error;

const QString ocrWarning =
    u"This source used local OCR. Verify quotations, spelling and exact counts against the saved original image."_qs;

const auto failureOf = importFailureOf;

// Answers from `texts` by call, counting the calls.
struct ScriptedRecognizer {
    QStringList texts;
    int calls = 0;
    std::function<void(int call)> during; // runs inside each call, before it answers

    Importer::Recognizer get()
    {
        return [this](const QImage& image, std::stop_token) {
            EXPECT_FALSE(image.isNull());
            ++calls;
            if (during)
                during(calls);
            return texts.value(calls - 1);
        };
    }
};

class ResearchImageImportTest : public ::testing::Test {
protected:
    QTemporaryDir folder;

    // A blank one-bit TIFF frame, compressed.
    QString frame(int width, int height, const QString& name)
    {
        QImage image(width, height, QImage::Format_Mono);
        image.fill(1);
        const QString path = folder.filePath(name);
        QImageWriter writer(path, "tiff");
        writer.setCompression(1);
        EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
        return path;
    }

    // `count` copies of `framePath` joined into one deflated TIFF by tiffcp.
    QString joined(const QString& framePath, int count, const QString& name)
    {
        return joined(QStringList(count, framePath), name);
    }

    QString joined(const QStringList& frames, const QString& name)
    {
        QStringList arguments{u"-c"_qs, u"zip"_qs};
        arguments += frames;
        const QString path = folder.filePath(name);
        arguments.append(path);
        QProcess tiffcp;
        tiffcp.start(u"tiffcp"_qs, arguments);
        EXPECT_TRUE(tiffcp.waitForFinished(60'000)) << "tiffcp (libtiff-tools) is needed";
        EXPECT_EQ(tiffcp.exitCode(), 0) << tiffcp.readAllStandardError().toStdString();
        return path;
    }

    QString png(const QString& name)
    {
        QImage image(120, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
};

TEST_F(ResearchImageImportTest, FramesBecomePagesInOrderWithTheirWarnings)
{
    ScriptedRecognizer single{{u"  Hello\n"_qs}};
    const Importer::Content one = Importer::importImage(png(u"one.png"_qs), single.get());
    EXPECT_EQ(one.text, u"Hello"_qs);
    ASSERT_EQ(one.sections.size(), 1u);
    EXPECT_EQ(one.sections[0].title, u"Page 1"_qs);
    EXPECT_EQ(one.sections[0].page, 1);
    EXPECT_EQ(one.sections[0].endUTF16Offset, 5);
    EXPECT_FALSE(one.sections[0].originalPath.has_value());
    EXPECT_EQ(one.warnings, QStringList{ocrWarning});
    EXPECT_EQ(one.note, u"All image pages or frames were recognized locally. Locators refer to their original "
                        "order, starting at 1, and to the saved OCR text."_qs);

    // Frames of three widths, so the recognizer can tell which one it was given.
    const QString tiff = joined({frame(64, 32, u"a.tif"_qs), frame(32, 16, u"b.tif"_qs), frame(16, 8, u"c.tif"_qs)},
        u"three.tif"_qs);
    const QHash<int, QString> byWidth{{64, u"one"_qs}, {32, u"   "_qs}, {16, u"three"_qs}};
    const Importer::Content content = Importer::importImage(tiff, [&](const QImage& image, std::stop_token) {
        return byWidth.value(image.width(), u"wrong frame"_qs);
    });
    EXPECT_EQ(content.text, u"one\n\n\nthree"_qs);
    ASSERT_EQ(content.sections.size(), 3u);
    const std::vector<std::pair<qint64, qint64>> ranges{{0, 3}, {3, 3}, {6, 11}};
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        EXPECT_EQ(content.sections[i].startUTF16Offset, ranges[i].first) << i;
        EXPECT_EQ(content.sections[i].endUTF16Offset, ranges[i].second) << i;
        EXPECT_EQ(content.sections[i].page, qint64(i + 1));
    }
    EXPECT_EQ(content.warnings, (QStringList{ocrWarning, u"Image page 2 has no recognized text. Its empty page "
                                                         "locator is retained; it may be blank or unreadable."_qs}));
}

TEST_F(ResearchImageImportTest, SizesAreCheckedOnEveryFrameBeforeAnyRecognition)
{
    const QString full = frame(8000, 5000, u"full.tif"_qs);
    const struct {
        QString path;
        QString failure; // empty: passes validation
    } cases[] = {
        {full, QString()},
        {frame(8001, 5000, u"over.tif"_qs), u"image OCR pixel limit was exceeded; split or resize the source"_qs},
        {joined(full, 19, u"nineteen.tif"_qs), u"image OCR pixel limit was exceeded; split or resize the source"_qs},
        {joined(full, 18, u"eighteen.tif"_qs), QString()},
        {frame(16385, 1, u"wide.tif"_qs), u"image page 1 has invalid or excessive dimensions"_qs},
        {joined(frame(2, 2, u"tiny.tif"_qs), 301, u"many.tif"_qs), u"image originals must contain 1\u2013300 pages or frames"_qs},
        // A PNG signature whose header cannot be read has no usable size.
        {write(u"broken.png"_qs, "\x89PNG\r\n\x1a\n not really"), u"image page 1 has invalid or excessive dimensions"_qs},
        {write(u"text.png"_qs, "plain words"), u"the image could not be decoded"_qs},
        {write(u"photo.heic"_qs, QByteArray("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24)), u"the image could not be decoded"_qs},
    };
    for (const auto& c : cases) {
        // A file that passes is stopped at its first recognition: enough to
        // show that validation let it through.
        std::stop_source stop;
        ScriptedRecognizer recognizer{{u"text"_qs}, 0, [&](int) { stop.request_stop(); }};
        const QString failure = failureOf([&] { Importer::importImage(c.path, recognizer.get(), stop.get_token()); });
        EXPECT_EQ(failure, c.failure.isEmpty() ? u"cancelled"_qs : c.failure) << failure.toStdString();
        EXPECT_EQ(recognizer.calls, c.failure.isEmpty() ? 1 : 0) << c.path.toStdString();
    }
}

TEST_F(ResearchImageImportTest, RecognizerFailuresNameTheirFrameAndStopsStayStops)
{
    const QString tiff = joined(frame(16, 16, u"f.tif"_qs), 3, u"three.tif"_qs);
    auto failOnThird = [calls = 0](const QImage&, std::stop_token) mutable -> QString {
        if (++calls == 3)
            throw Error::extractionFailed(u"engine broke"_qs);
        return u"text"_qs;
    };
    const QString failure = failureOf([&] { Importer::importImage(tiff, failOnThird); });
    EXPECT_TRUE(failure.startsWith(u"OCR failed on image page 3: "_qs)) << failure.toStdString();
    EXPECT_TRUE(failure.endsWith(u"engine broke; no partial source was imported"_qs)) << failure.toStdString();

    // Stopped while frame 2 is read, the recognizer ends in its own error.
    std::stop_source stop;
    auto stoppedDuringSecond = [&, calls = 0](const QImage&, std::stop_token) mutable -> QString {
        if (++calls == 2) {
            stop.request_stop();
            throw std::runtime_error("recognition aborted");
        }
        return u"text"_qs;
    };
    EXPECT_EQ(failureOf([&] { Importer::importImage(tiff, stoppedDuringSecond, stop.get_token()); }), u"cancelled"_qs);
}

TEST_F(ResearchImageImportTest, EveryFormatIsReachedThroughTheImportEntry)
{
    const QString bookPath = folder.filePath(u"Book.epub"_qs);
    QFile book(bookPath);
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    book.write(DocumentRepacker::zipArchiveBytes({
        {u"mimetype"_qs, "application/epub+zip", true},
        {u"META-INF/container.xml"_qs, "<container><rootfiles><rootfile full-path=\"c.opf\"/></rootfiles></container>"},
        {u"c.opf"_qs, "<package><manifest><item id=\"a\" href=\"a.xhtml\" media-type=\"application/xhtml+xml\"/>"
                      "</manifest><spine><itemref idref=\"a\"/></spine></package>"},
        {u"a.xhtml"_qs, "<html><body><h1>Start</h1><p>Words.</p></body></html>"},
    }));
    book.close();
    const QString pdfPath = folder.filePath(u"Paper.PDF"_qs);
    writeTextPdf(pdfPath, {u"A readable page of a paper, written out in plain sentences for this test."_qs});
    const QString scanPath = png(u"Scan.PNG"_qs);

    ScriptedRecognizer recognizer{{u"scanned"_qs}};
    WorkPool readers;
    Importer::ImportHooks hooks;
    hooks.recognize = recognizer.get();
    const struct {
        QString path;
        QString firstTitle;
        QString text;
    } cases[] = {
        {bookPath, u"Start"_qs, u"Start\n\nWords."_qs},
        {pdfPath, u"Page 1"_qs, u"A readable page of a paper, written out in plain sentences for this test."_qs},
        {scanPath, u"Page 1"_qs, u"scanned"_qs},
    };
    for (const auto& c : cases) {
        const ResearchImportedDocument document = Importer::importDocument(c.path, readers, {}, hooks);
        EXPECT_EQ(document.displayName, QFileInfo(c.path).fileName());
        ASSERT_FALSE(document.sections.empty()) << c.path.toStdString();
        EXPECT_EQ(document.sections.front().title, c.firstTitle);
        EXPECT_EQ(document.text, c.text);
        EXPECT_EQ(document.originalDigest.size(), 64);
    }

    // An image one byte over the attachment limit is refused before decoding.
    const QString huge = write(u"huge.png"_qs, {});
    ASSERT_TRUE(QFile::resize(huge, 26'214'401));
    ScriptedRecognizer unused;
    hooks.recognize = unused.get();
    EXPECT_EQ(failureOf([&] { Importer::importDocument(huge, readers, {}, hooks); }),
        QString::fromUtf8(AssistantAttachmentImporter::ImportError::tooLarge(26'214'400).what()));
    EXPECT_EQ(unused.calls, 0);
}

} // namespace
} // namespace qm::test
