// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CancellationError.h"
#include "documents/DocumentExtractor.h"
#include "documents/DocumentTestFiles.h"
#include "documents/PdfFixtures.h"
#include "documents/pdf/PageText.h"
#include "documents/pdf/PdfTextExtraction.h"
#include "platform/pdf/InMemoryPdfDocument.h"
#include "platform/pdf/PopplerPdfDocument.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <atomic>

namespace qm::DocumentExtractor {
namespace {

const QString article = QStringLiteral(
    "The river town grew around its mill, and for a century the mill decided who stayed and who left. "
    "When the railway came the mill lost its hold, and the families who had worked it for generations "
    "opened shops, schools and a small printing house that still publishes the weekly paper today.");

QString pageText(int number)
{
    return QStringLiteral("Page %1 of the annual report. ").arg(number) + article;
}

// Counts renders and recognitions; the recogniser answers with a fixed text.
struct CountingServices {
    std::atomic<int> renders{0};
    std::atomic<int> recognitions{0};
    QString answer = QStringLiteral("recognised words from the scanned page image");

    PdfServices services()
    {
        PdfServices s = PdfServices::standard();
        s.render = [this](const PdfPage& page) {
            ++renders;
            return renderPageImage(page);
        };
        s.recognize = [this](const QImage&, std::stop_token) {
            ++recognitions;
            return answer;
        };
        return s;
    }
};

Error errorOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (const Error& error) {
        return error;
    }
    ADD_FAILURE() << "no error";
    return Error::unsupported(QStringLiteral("none"));
}

TEST(PdfTextExtractionTest, BornDigitalPagesAreReadFromTheirTextLayersWithoutRendering)
{
    test::DocumentTestFiles files;
    QStringList pages;
    for (int number = 1; number <= 40; ++number)
        pages.append(pageText(number));
    const QString path = files.path(QStringLiteral("report.pdf"));
    test::writeTextPdf(path, pages);

    const QString layers = extractText(path);
    CountingServices counting;
    const QString recognised = extractPDFWithRecognition(path, {}, counting.services());
    EXPECT_EQ(counting.renders, 0);
    EXPECT_EQ(counting.recognitions, 0);
    EXPECT_EQ(layers, recognised);
    const QStringList blocks = layers.split(QStringLiteral("\n\n"));
    ASSERT_EQ(blocks.size(), 40);
    for (int number = 1; number <= 40; ++number) {
        EXPECT_TRUE(blocks[number - 1].startsWith(QStringLiteral("[Page %1]\nPage %1 of").arg(number)))
            << blocks[number - 1].left(40).toStdString();
    }
}

TEST(PdfTextExtractionTest, ScannedPagesFailTheTextLayerPathAndAreRecognisedOnTheOther)
{
    test::DocumentTestFiles files;
    const QString path = files.path(QStringLiteral("scan.pdf"));
    test::writeScannedPdf(path, {test::photo(400, 500), test::photo(400, 500)});
    const Error error = errorOf([&] { extractText(path); });
    EXPECT_EQ(error.kind(), Error::Kind::noReadableText);
    EXPECT_EQ(error.detail(), QStringLiteral("this PDF contains only scanned pages; use the structured import path for local OCR"));

    CountingServices counting;
    EXPECT_EQ(extractPDFWithRecognition(path, {}, counting.services()),
              QStringLiteral("[Page 1]\n%1\n\n[Page 2]\n%1").arg(counting.answer));
    EXPECT_EQ(counting.renders, 2);

    // Recognition that finds nothing anywhere is a failure of its own.
    counting.answer.clear();
    EXPECT_EQ(errorOf([&] { extractPDFWithRecognition(path, {}, counting.services()); }).detail(),
              QStringLiteral("OCR found no readable text. The scan may be too low-quality or rotated."));
}

TEST(PdfTextExtractionTest, APhotoWithAShortCaptionIsRenderedAndMergedButALongArticleIsNot)
{
    test::DocumentTestFiles files;
    const QString caption = QStringLiteral("Harbour at dawn, photographed from the old lighthouse in spring.");
    const QString captioned = files.path(QStringLiteral("caption.pdf"));
    test::writePhotoPagePdf(captioned, test::photo(300, 240), caption);
    CountingServices counting;
    const QString merged = extractPDFWithRecognition(captioned, {}, counting.services());
    EXPECT_EQ(counting.renders, 1);
    EXPECT_TRUE(merged.startsWith(QStringLiteral("[Page 1]\nHarbour at dawn"))) << merged.toStdString();
    EXPECT_TRUE(merged.endsWith(counting.answer)) << merged.toStdString();

    const QString long_ = files.path(QStringLiteral("article.pdf"));
    test::writePhotoPagePdf(long_, test::photo(300, 240), article + u' ' + article);
    CountingServices none;
    extractPDFWithRecognition(long_, {}, none.services());
    EXPECT_EQ(none.renders, 0);
}

TEST(PdfTextExtractionTest, ProtectedDamagedAndHugeFilesFailBeforeAnyPage)
{
    test::DocumentTestFiles files;
    const QString plain = files.path(QStringLiteral("plain.pdf"));
    test::writeTextPdf(plain, {article});
    QFile source(plain);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    test::writeLockedCopy(plain, files.path(QStringLiteral("locked.pdf")));
    test::writeNoCopyCopy(plain, files.path(QStringLiteral("nocopy.pdf")));
    test::writeEmptyPagesPdf(files.path(QStringLiteral("huge.pdf")), 5001);
    files.write(QStringLiteral("truncated.pdf"), bytes.left(bytes.size() / 3));
    files.write(QStringLiteral("renamed.pdf"), QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) + QByteArray(200, 'x'));
    struct Case {
        const char* name;
        Error::Kind kind;
        const char* detail;
    };
    const Case cases[] = {
        {"locked.pdf", Error::Kind::passwordProtected, "unlock the PDF and save an unprotected copy first"},
        {"nocopy.pdf", Error::Kind::drmProtected, "the PDF permissions prohibit text extraction"},
        {"huge.pdf", Error::Kind::tooLarge, "PDF contains 5001 pages; the local safety limit is 5000"},
        {"truncated.pdf", Error::Kind::corrupt, "the PDF reader could not open truncated.pdf"},
        {"renamed.pdf", Error::Kind::corrupt, "the PDF reader could not open renamed.pdf"},
    };
    for (const Case& c : cases) {
        CountingServices counting;
        const QString path = files.path(QLatin1String(c.name));
        for (const Error& error : {errorOf([&] { extractText(path); }),
                                   errorOf([&] { extractPDFWithRecognition(path, {}, counting.services()); })}) {
            EXPECT_EQ(error.kind(), c.kind) << c.name;
            EXPECT_EQ(error.detail(), QLatin1String(c.detail)) << c.name;
        }
        EXPECT_EQ(counting.renders, 0) << c.name;
    }
    // The check comes before any page is read.
    PdfServices services;
    services.open = [](const QString&) {
        auto document = std::make_unique<InMemoryPdfDocument>();
        document->locked = true;
        document->pages.append(InMemoryPdfDocument::Page{});
        return document;
    };
    EXPECT_EQ(errorOf([&] { openPDF(files.path(QStringLiteral("plain.pdf")), services.open); }).kind(),
              Error::Kind::passwordProtected);
}

TEST(PdfTextExtractionTest, FilesAndContentPastTheirLimitsAreRefusedBeforeTheTextPass)
{
    test::DocumentTestFiles files;
    // A sparse file one byte past the limit: refused before either library reads it.
    const QString sparse = files.path(QStringLiteral("sparse.pdf"));
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(maximumPdfBytes + 1));
    }
    int opened = 0;
    const PdfServices::Opener counting = [&opened](const QString& path) {
        ++opened;
        return PopplerPdfDocument::open(path);
    };
    for (const Error& error : {errorOf([&] { openPDF(sparse, counting); }), errorOf([&] { extractText(sparse); })}) {
        EXPECT_EQ(error.kind(), Error::Kind::tooLarge);
        EXPECT_EQ(error.detail(), QStringLiteral("PDF exceeds 512 MB"));
    }
    EXPECT_EQ(opened, 0);

    // A small file whose one page inflates past the limit: refused after
    // counting just past it, where the text pass took a minute.
    const QString inflating = files.path(QStringLiteral("inflating.pdf"));
    test::writeInflatingPdf(inflating, maximumPdfDecodedContentBytes + 1024 * 1024);
    EXPECT_LT(QFileInfo(inflating).size(), 4 * 1024 * 1024);
    CountingServices recognition;
    for (const Error& error : {errorOf([&] { extractText(inflating); }),
                               errorOf([&] { extractPDFWithRecognition(inflating, {}, recognition.services()); })}) {
        EXPECT_EQ(error.kind(), Error::Kind::tooLarge);
        EXPECT_EQ(error.detail(), QStringLiteral("PDF page content exceeds 512 MB when decoded"));
    }
    EXPECT_EQ(recognition.renders, 0);

    // Within the limit the page is read as before.
    const QString small = files.path(QStringLiteral("small.pdf"));
    test::writeInflatingPdf(small, 1024);
    EXPECT_EQ(PopplerPdfDocument::open(small)->decodedContentBytes(maximumPdfDecodedContentBytes, {}), 1024);

    // A stop before the check ends the open with the cancellation.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(openPDF(inflating, {}, stop.get_token()), CancellationError);
}

TEST(PdfTextExtractionTest, RecognitionStopsAtThePageAndPixelLimits)
{
    test::DocumentTestFiles files;
    const QString path = files.write(QStringLiteral("book.pdf"), "%PDF-1.4 stand-in");
    const auto scannedBook = [](int pages, PdfRect box) {
        return [pages, box](const QString&) {
            auto document = std::make_unique<InMemoryPdfDocument>();
            for (int i = 0; i < pages; ++i)
                document->pages.append({std::nullopt, box, -1, true});
            return document;
        };
    };
    CountingServices counting;
    PdfServices services = counting.services();
    services.render = [&counting](const PdfPage&) {
        ++counting.renders;
        return QImage(2, 2, QImage::Format_RGB32);
    };
    services.open = scannedBook(301, {0, 0, 612, 792});
    const Error pages = errorOf([&] { extractPDFWithRecognition(path, {}, services); });
    EXPECT_EQ(pages.kind(), Error::Kind::tooLarge);
    EXPECT_EQ(pages.detail(), QStringLiteral("PDF OCR exceeds the local safety limit of 300 pages or 750000000 rendered pixels"));
    EXPECT_EQ(counting.renders, 300);
    EXPECT_EQ(counting.recognitions, 300);

    // 32 posters of 24,000,201 pixels pass 750,000,000 at the 32nd.
    counting.renders = 0;
    services.open = scannedBook(40, {0, 0, 10000, 10000});
    EXPECT_EQ(errorOf([&] { extractPDFWithRecognition(path, {}, services); }).kind(), Error::Kind::tooLarge);
    EXPECT_EQ(counting.renders, 31);

    // 300 pages exactly are read.
    services.open = scannedBook(300, {0, 0, 612, 792});
    EXPECT_TRUE(extractPDFWithRecognition(path, {}, services).startsWith(QStringLiteral("[Page 1]\n")));
}

TEST(PdfTextExtractionTest, PagesKeepTheirNumbersAndFailedRecognitionKeepsTheLayer)
{
    test::DocumentTestFiles files;
    const QString path = files.write(QStringLiteral("mixed.pdf"), "%PDF-1.4 stand-in");
    PdfServices services;
    services.open = [](const QString&) {
        auto document = std::make_unique<InMemoryPdfDocument>();
        document->pages.append({article, {0, 0, 612, 792}, -1, true});        // 1: readable, no image
        document->pages.append({QString(), {0, 0, 612, 792}, -1, true});      // 2: blank
        document->pages.append({QStringLiteral("12"), {0, 0, 612, 792}, -1, true}); // 3: recognition fails
        document->pages.append({QStringLiteral("x"), {0, 0, 0, 792}, -1, true}); // 4: degenerate box
        document->pages.append({std::nullopt, {0, 0, 612, 792}, -1, false});  // 5: unreadable
        document->pages.append({QString(), {0, 0, 612, 792}, -1, true});      // 6: recognised
        return document;
    };
    int call = 0;
    services.render = [](const PdfPage&) { return QImage(2, 2, QImage::Format_RGB32); };
    services.recognize = [&call](const QImage&, std::stop_token) -> QString {
        ++call;
        if (call == 2)
            throw std::runtime_error("recogniser failed");
        return call == 1 ? QString() : QStringLiteral("last page words");
    };
    EXPECT_EQ(extractPDFWithRecognition(path, {}, services),
              QStringLiteral("[Page 1]\n%1\n\n[Page 3]\n12\n\n[Page 4]\nx\n\n[Page 6]\nlast page words").arg(article));
}

TEST(PdfTextExtractionTest, CancellationDuringRecognitionEndsTheRun)
{
    test::DocumentTestFiles files;
    const QString path = files.write(QStringLiteral("scan.pdf"), "%PDF-1.4 stand-in");
    std::stop_source stop;
    PdfServices services;
    services.open = [](const QString&) {
        auto document = std::make_unique<InMemoryPdfDocument>();
        document->pages = QList<InMemoryPdfDocument::Page>(3);
        return document;
    };
    services.render = [](const PdfPage&) { return QImage(2, 2, QImage::Format_RGB32); };
    int recognitions = 0;
    services.recognize = [&](const QImage&, std::stop_token) -> QString {
        ++recognitions;
        stop.request_stop();
        throw CancellationError();
    };
    EXPECT_THROW(extractPDFWithRecognition(path, stop.get_token(), services), CancellationError);
    EXPECT_EQ(recognitions, 1);
}

TEST(PdfTextExtractionTest, ImagesAreFoundInFormsUpToFourDeepAndCyclesEnd)
{
    test::DocumentTestFiles files;
    struct Case {
        int depth;
        bool cycle;
        bool found;
    };
    for (const Case c : {Case{0, false, true}, Case{4, false, true}, Case{5, false, false}, Case{2, true, false}}) {
        const QString path = files.path(QStringLiteral("forms-%1-%2.pdf").arg(c.depth).arg(c.cycle));
        test::writeNestedFormsPdf(path, c.depth, c.cycle);
        const std::unique_ptr<PdfDocument> document = PopplerPdfDocument::open(path);
        ASSERT_TRUE(document);
        const std::unique_ptr<PdfPage> page = document->page(0);
        ASSERT_TRUE(page);
        const std::unique_ptr<PdfResourceDictionary> resources = page->resources();
        EXPECT_EQ(resourcesContainImage(resources.get()), c.found) << c.depth << " " << c.cycle;
    }
    // The in-memory double: a dictionary that names itself ends too.
    InMemoryPdfDocument document;
    document.dictionaries.insert(1, {true, {{"Form", 1}}});
    document.pages.append({std::nullopt, {0, 0, 612, 792}, 1, true});
    EXPECT_FALSE(resourcesContainImage(document.page(0)->resources().get()));
}

TEST(PdfTextExtractionTest, RenderedPagesHaveTheRenderSizeAndAWhiteBackground)
{
    test::DocumentTestFiles files;
    struct Case {
        QPageSize size;
        std::int64_t pixels;
    };
    const Case cases[] = {
        {QPageSize(QPageSize::Letter), 1'938'816},
        {QPageSize(QSizeF(10000, 10000), QPageSize::Point, QString(), QPageSize::ExactMatch), 24'000'201},
    };
    for (const Case& c : cases) {
        const QString path = files.path(QStringLiteral("page.pdf"));
        test::writeTextPdf(path, {QStringLiteral("Corner text")}, c.size);
        const std::unique_ptr<PdfDocument> document = PopplerPdfDocument::open(path);
        ASSERT_TRUE(document);
        const std::unique_ptr<PdfPage> page = document->page(0);
        const QImage image = renderPageImage(*page);
        EXPECT_EQ(std::int64_t(image.width()) * image.height(), c.pixels);
        EXPECT_EQ(ocrRenderSize(page->mediaBox()), c.pixels);
        EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::white));
    }
    // The crop box is drawn at its own place in the media box: the rectangle at
    // [50 100 200 200] is cut at the crop box's left edge and lands at x
    // 200–400 and y 1184–1384 of the 1224 × 1584 image.
    const QString cropped = files.path(QStringLiteral("cropped.pdf"));
    test::writeCroppedPagePdf(cropped);
    const std::unique_ptr<PdfDocument> document = PopplerPdfDocument::open(cropped);
    ASSERT_TRUE(document);
    const QImage image = renderPageImage(*document->page(0));
    ASSERT_EQ(image.size(), QSize(1224, 1584));
    EXPECT_EQ(image.pixelColor(300, 1284), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(150, 1284), QColor(Qt::white)); // outside the crop box
    EXPECT_EQ(image.pixelColor(410, 1284), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(300, 1174), QColor(Qt::white));
}

} // namespace
} // namespace qm::DocumentExtractor
