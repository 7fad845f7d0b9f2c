// SPDX-License-Identifier: GPL-3.0-or-later
// The PDF path of the research import: one section per physical page, the
// text layer kept where it is real and substantial, recognition elsewhere
// within its page and pixel limits, image detection through nested forms and
// inherited page resources, and the opening checks in their order.
#include "../documents/PdfFixtures.h"
#include "base/CancellationError.h"
#include "documents/DocumentExtractorError.h"
#include "documents/pdf/PdfTextExtraction.h"
#include "platform/pdf/InMemoryPdfDocument.h"
#include "platform/pdf/PopplerPdfDocument.h"
#include "research/import/ResearchPdfImport.h"
#include "ResearchImportFailure.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <functional>

namespace qm::test {
namespace {

namespace Importer = ResearchDocumentImporter;
using DocumentExtractor::Error;

// Follows "Page N" in the warning for each page that went through recognition.
const QString usedOcr = u" used local OCR; verify quotations and exact counts against the original image."_qs;

const auto failureOf = importFailureOf;

// `count` words of five letters: 5 × count meaningful characters.
QString wordsOfFive(int count, int extraLetters = 0)
{
    // The extra letters are joined to the last word without a space, so they raise the character
    // count and leave the word count alone: wordsOfFive(54, 50) has 54 words and 54 × 5 + 50 = 320
    // letters.
    QStringList words(count, u"abcde"_qs);
    return words.join(u' ') + QString(extraLetters, u'x');
}

// Stands in for the recognition, with scripted answers and a count of the calls. The function from
// get() holds a pointer to this object, so the object must outlive the import; a temporary will do
// when the import runs within the same full expression.
struct CountingRecognizer {
    QStringList texts; // by call; the last repeats
    int calls = 0;
    Importer::Recognizer get()
    {
        return [this](const QImage&, std::stop_token) {
            // The call number before the increment is the index: with texts A and B the calls give
            // A, B, B and so on. The empty list is handled first because last() needs an element.
            const QString text = texts.isEmpty() ? QString() : texts.value(calls, texts.last());
            ++calls;
            return text;
        };
    }
};

class ResearchPdfImportTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    // Initialised from folder, which therefore has to be declared before it.
    QString file = folder.filePath(u"doc.pdf"_qs);

    void SetUp() override
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)); // opened through the fake below
    }

    // Imports through an opener that ignores the path and serves the given in-memory document, so
    // a test decides what the importer sees without writing a PDF.
    Importer::Content import(std::shared_ptr<InMemoryPdfDocument> document, const Importer::Recognizer& recognizer,
        std::stop_token token = {})
    {
        return Importer::importPDF(file, recognizer, token, [document](const QString&) {
            // The importer takes ownership of what the opener returns while the test keeps its own
            // document, so each opening hands out a copy. The copy is made field by field: a field
            // that a test sets but that is not listed here would silently keep its default.
            auto copy = std::make_unique<InMemoryPdfDocument>();
            copy->locked = document->locked;
            copy->copyingAllowed = document->copyingAllowed;
            copy->pages = document->pages;
            copy->declaredPageCount = document->declaredPageCount;
            copy->dictionaries = document->dictionaries;
            copy->info = document->info;
            return copy;
        });
    }

    // A document whose pages each show an image (dictionary 1).
    static std::shared_ptr<InMemoryPdfDocument> withImagePages(const QList<std::optional<QString>>& texts)
    {
        // All pages refer to the one dictionary, so each counts as having an image. A text of
        // nullopt is a page without a text layer. The page box of 612 × 792 points is US Letter.
        auto document = std::make_shared<InMemoryPdfDocument>();
        document->dictionaries.insert(1, {true, {{"Image", -1}}});
        for (const auto& text : texts)
            document->pages.append({text, {0, 0, 612, 792}, 1, true});
        return document;
    }
};

TEST_F(ResearchPdfImportTest, TextPagesKeepTheirLayerAsPageSections)
{
    const QString first = u"The opening page holds plain readable prose, several sentences long, about nothing."_qs;
    const QString second = u"The second page continues the same plain prose for a while and then stops."_qs;
    writeTextPdf(file, {first, second});
    CountingRecognizer recognizer;
    // No opener is passed, so this import reads the file just written, with the real PDF library.
    const Importer::Content content = Importer::importPDF(file, recognizer.get());
    // Pages with text and no image never need recognition.
    EXPECT_EQ(recognizer.calls, 0);
    ASSERT_EQ(content.sections.size(), 2u);
    EXPECT_EQ(content.sections[0].title, u"Page 1"_qs);
    EXPECT_EQ(content.sections[1].title, u"Page 2"_qs);
    EXPECT_EQ(content.sections[1].page, 2);
    // Three characters between the pages belong to neither section. Offsets count UTF-16 units,
    // the same as positions in a QString.
    EXPECT_EQ(content.sections[1].startUTF16Offset, content.sections[0].endUTF16Offset + 3);
    EXPECT_TRUE(content.text.startsWith(u"The opening page"_qs)) << content.text.toStdString();
    EXPECT_TRUE(content.warnings.isEmpty()) << content.warnings.join(u'|').toStdString();
    EXPECT_EQ(content.note, u"PDF sections refer to physical page numbers (starting at 1), not printed page labels. "
                            "Native text and local OCR are saved in a fixed text snapshot."_qs);
}

TEST_F(ResearchPdfImportTest, ThinTextBesideAnImageIsRecognisedAndSubstantialTextKept)
{
    // The cases lie on both sides of two bounds, 320 meaningful characters and 55 words. A layer
    // must reach both to be kept: 319 characters fall one short, and so do 54 words, even with 320
    // characters.
    const struct {
        QString text;
        bool recognised;
    } cases[] = {
        {wordsOfFive(63, 4), true},   // 319 meaningful characters, 64 words
        {wordsOfFive(64), false},     // 320 characters, 64 words
        {wordsOfFive(54, 50), true},  // 320 characters, 54 words
        {wordsOfFive(55, 45), false}, // 320 characters, 55 words
    };
    for (const auto& c : cases) {
        // Made anew for each case, so the count of calls starts at zero.
        CountingRecognizer recognizer{{u"recognised words"_qs}};
        const Importer::Content content = import(withImagePages({c.text}), recognizer.get());
        EXPECT_EQ(recognizer.calls, c.recognised ? 1 : 0) << c.text.size();
        if (c.recognised) {
            EXPECT_EQ(content.warnings, QStringList{u"Page 1"_qs + usedOcr});
            // The layer's paragraphs the recognition missed come before it.
            EXPECT_EQ(content.text, c.text + u"\n\nrecognised words"_qs);
        } else {
            // Keeping the layer brings a warning too, since words inside the picture are then
            // missing from the text.
            EXPECT_EQ(content.warnings, QStringList{u"Page 1 has a substantial native text layer and images; it was "
                                                    "not OCR processed, so text embedded in illustrations may be "
                                                    "absent."_qs});
            EXPECT_EQ(content.text, c.text);
        }
    }
}

TEST_F(ResearchPdfImportTest, BlankAndThinScansKeepTheirSectionsAndSayWhy)
{
    // The recognizer answers by page: nothing for the thin page, nothing for the page without a
    // layer, and words for the page with a caption. This covers a layer alone, neither, and both
    // together.
    auto document = withImagePages({u"  thin  "_qs, std::nullopt, u"Caption"_qs});
    document->info = {{u"Title"_qs, u"A Title"_qs}, {u"Author"_qs, u"An Author"_qs}};
    CountingRecognizer recognizer{{QString(), QString(), u"Scanned words"_qs}};
    const Importer::Content content = import(document, recognizer.get());
    EXPECT_EQ(content.bibliography.title, u"A Title"_qs);
    EXPECT_EQ(content.bibliography.author, u"An Author"_qs);
    // The thin text is trimmed. The empty page adds no text and no gap of its own, so thin and
    // Caption are only three line breaks apart; within page 3 a blank line parts the layer from
    // the recognised words.
    EXPECT_EQ(content.text, u"thin\n\n\nCaption\n\nScanned words"_qs);
    ASSERT_EQ(content.sections.size(), 3u);
    // An empty page keeps a section of zero length, so page numbers and section positions stay in
    // step.
    EXPECT_EQ(content.sections[1].startUTF16Offset, content.sections[1].endUTF16Offset);
    // Warnings follow the order of the pages, and within a page the note on recognition comes
    // before the one on its result. Page 3 gained text, so it has only the first.
    const QStringList warnings{
        u"Page 1"_qs + usedOcr,
        u"Page 1: OCR recognized no additional text; only the sparse native text layer was preserved."_qs,
        u"Page 2"_qs + usedOcr,
        u"Page 2 has no extracted text after OCR. Its empty page locator is retained; the page may be blank or an "
        "unreadable scan."_qs,
        u"Page 3"_qs + usedOcr,
    };
    EXPECT_EQ(content.warnings, warnings);
}

TEST_F(ResearchPdfImportTest, RecognitionStopsAtItsLimitsFailuresAndCancellation)
{
    // Without a text layer every page needs recognition, so the 301st page is the first past the
    // limit of 300.
    QList<std::optional<QString>> pages(301, std::nullopt);
    CountingRecognizer counting;
    EXPECT_EQ(failureOf([&] { import(withImagePages(pages), counting.get()); }),
        u"PDF OCR stopped at page 301: invalid page dimensions or limit of 300 pages / 750000000 pixels; no partial "
        "source was imported"_qs);
    // The limit is checked before the recognizer is called, so page 301 never reaches it.
    EXPECT_EQ(counting.calls, 300);

    // The importer wraps the recognizer's error with the page number in front and the note on
    // partial sources behind. Only the two ends are compared, which leaves the wording between
    // them free.
    auto failing = [](const QImage&, std::stop_token) -> QString { throw Error::extractionFailed(u"boom"_qs); };
    const QString failure = failureOf([&] { import(withImagePages({u"x"_qs, u"y"_qs}), failing); });
    EXPECT_TRUE(failure.startsWith(u"OCR failed on PDF page 1: "_qs)) << failure.toStdString();
    EXPECT_TRUE(failure.endsWith(u"boom; no partial source was imported"_qs)) << failure.toStdString();

    // The user stops during the second page's recognition; the recognizer
    // reports it as a failure of its own, which must not hide the stop.
    std::stop_source stop;
    int calls = 0;
    auto stopping = [&](const QImage&, std::stop_token) -> QString {
        // The first page succeeds. The second requests the stop and then throws, so the importer
        // has to look at the token before it reports the error as a failed recognition.
        if (++calls == 2) {
            stop.request_stop();
            throw Error::extractionFailed(u"interrupted"_qs);
        }
        return u"one"_qs;
    };
    EXPECT_EQ(failureOf([&] { import(withImagePages({u"x"_qs, u"y"_qs}), stopping, stop.get_token()); }),
        u"cancelled"_qs);
}

TEST_F(ResearchPdfImportTest, OpeningChecksComeInTheirOrder)
{
    // Breaks two rules at once; the message about unlocking shows that the lock is checked before
    // the copying permission.
    auto lockedNoCopy = withImagePages({u"x"_qs});
    lockedNoCopy->locked = true;
    lockedNoCopy->copyingAllowed = false;
    auto noCopy = withImagePages({u"x"_qs});
    noCopy->copyingAllowed = false;
    auto empty = withImagePages({});
    auto tooMany = withImagePages({u"x"_qs});
    // Declares a count one above the bound, so 5001 pages need not be built.
    tooMany->declaredPageCount = 5001;
    const struct {
        std::shared_ptr<InMemoryPdfDocument> document;
        QString failure;
    } cases[] = {
        {lockedNoCopy, u"unlock the PDF and save an unprotected copy first"_qs},
        {noCopy, u"PDF permissions prohibit text extraction"_qs},
        {empty, u"PDF must contain 1\u20135000 pages"_qs},
        {tooMany, u"PDF must contain 1\u20135000 pages"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOf([&] { import(c.document, CountingRecognizer().get()); }), c.failure);

    // The first page is readable and gets recognised text, yet the failure on the second discards
    // the whole import.
    auto unreadable = withImagePages({u"x"_qs, u"y"_qs});
    unreadable->pages[1].readable = false;
    EXPECT_EQ(failureOf([&] { import(unreadable, CountingRecognizer{{u"t"_qs}}.get()); }),
        u"PDF page 2 could not be read; import was stopped"_qs);

    // The same checks on files written by the PDF libraries.
    const QString source = folder.filePath(u"source.pdf"_qs);
    // The locked and the copy-protected file are both made from this one, so they differ from a
    // readable PDF only in their protection.
    writeTextPdf(source, {u"Some text that is readable enough for the checks of this test."_qs});
    writeLockedCopy(source, folder.filePath(u"locked.pdf"_qs));
    writeNoCopyCopy(source, folder.filePath(u"nocopy.pdf"_qs));
    writeEmptyPagesPdf(folder.filePath(u"empty.pdf"_qs), 0);
    QFile garbage(folder.filePath(u"garbage.pdf"_qs));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a pdf at all");
    // Puts the bytes on disk before the importer opens the file by name.
    garbage.close();
    const struct {
        QString name;
        QString failure;
    } files[] = {
        {u"locked.pdf"_qs, u"unlock the PDF and save an unprotected copy first"_qs},
        {u"nocopy.pdf"_qs, u"PDF permissions prohibit text extraction"_qs},
        {u"empty.pdf"_qs, u"PDF must contain 1\u20135000 pages"_qs},
        {u"garbage.pdf"_qs, u"the PDF reader could not open garbage.pdf"_qs},
    };
    // These run through the default opener. The message for the garbage file gives its name
    // without the folder.
    for (const auto& f : files)
        EXPECT_EQ(failureOf([&] { Importer::importPDF(folder.filePath(f.name), CountingRecognizer().get()); }),
            f.failure)
            << f.name.toStdString();
}

// The research import holds PDFs to the readers' limits: a file past 512 MB
// never reaches a library, and a small file whose page content inflates past
// 512 MB is refused before the text pass or any recognition.
TEST_F(ResearchPdfImportTest, PdfsAreHeldToTheReadersLimits)
{
    const QString sparse = folder.filePath(u"sparse.pdf"_qs);
    {
        QFile big(sparse);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // One byte past the limit, reached without writing any data.
        ASSERT_TRUE(big.resize(DocumentExtractor::maximumPdfBytes + 1));
    }
    int opened = 0;
    // Passes the path on to the real library and counts the openings, so a count of zero proves
    // that the size was checked first.
    const Importer::PdfOpener counting = [&](const QString& path) {
        ++opened;
        return PopplerPdfDocument::open(path);
    };
    CountingRecognizer recognizer;
    EXPECT_EQ(failureOf([&] { Importer::importPDF(sparse, recognizer.get(), {}, counting); }),
        u"PDF exceeds 512 MB"_qs);
    EXPECT_EQ(opened, 0);

    const QString inflating = folder.filePath(u"inflating.pdf"_qs);
    // Goes 1 MiB over the limit for decoded content, while the file itself stays small enough to
    // be opened.
    writeInflatingPdf(inflating, DocumentExtractor::maximumPdfDecodedContentBytes + 1024 * 1024);
    EXPECT_EQ(failureOf([&] { Importer::importPDF(inflating, recognizer.get()); }),
        u"PDF page content exceeds 512 MB when decoded"_qs);
    // The same recognizer served both imports, so neither refusal came after a recognition.
    EXPECT_EQ(recognizer.calls, 0);

    // A stop before the content is counted ends the import as cancelled.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(failureOf([&] { Importer::importPDF(inflating, recognizer.get(), stop.get_token()); }), u"cancelled"_qs);
}

// The image of a one-page file moved from the page to the page tree's root,
// which the page then inherits.
void moveResourcesToPageTree(const QString& source, const QString& output)
{
    QPDF pdf;
    // QPDF reads objects from the source as they are needed, so the output has to be a different
    // file.
    pdf.processFile(source.toLocal8Bit().constData());
    QPDFObjectHandle page = QPDFPageDocumentHelper(pdf).getAllPages().front().getObjectHandle();
    // The handle keeps the dictionary alive after the page's key is removed, and it is fetched
    // while the page still has that key.
    QPDFObjectHandle resources = page.getKey("/Resources");
    pdf.getRoot().getKey("/Pages").replaceKey("/Resources", resources);
    page.removeKey("/Resources");
    const QByteArray file = output.toLocal8Bit(); // QPDFWriter keeps the pointer until it has written
    QPDFWriter writer(pdf, file.constData());
    writer.write();
}

TEST_F(ResearchPdfImportTest, ImagesCountThroughFourFormLevelsAndInheritedResources)
{
    const QString inherited = folder.filePath(u"inherited.pdf"_qs);
    // With depth 0 the image hangs directly on the page, so moving the page's resources moves the
    // image with them.
    writeNestedFormsPdf(folder.filePath(u"flat.pdf"_qs), 0);
    moveResourcesToPageTree(folder.filePath(u"flat.pdf"_qs), inherited);
    // The search goes through four nested forms and no further: an image at depth 4 is found, one
    // at depth 5 is not.
    const struct {
        QString name;
        int depth; // -1: the inherited fixture
        bool image;
    } cases[] = {{u"four.pdf"_qs, 4, true}, {u"five.pdf"_qs, 5, false}, {u"inherited.pdf"_qs, -1, true}};
    for (const auto& c : cases) {
        const QString path = folder.filePath(c.name);
        // The inherited file was written above and must not be overwritten.
        if (c.depth >= 0)
            writeNestedFormsPdf(path, c.depth);
        const std::unique_ptr<PdfDocument> document = PopplerPdfDocument::open(path);
        ASSERT_TRUE(document);
        const std::unique_ptr<PdfPage> page = document->page(0);
        ASSERT_TRUE(page);
        // The search starts at level 0 from the inherited resources, which take in those of the
        // page tree.
        EXPECT_EQ(DocumentExtractor::resourcesContainImage(page->inheritedResources().get(), 0), c.image)
            << c.name.toStdString();
        if (c.depth < 0) { // the page's own dictionary has none
            // Confirms that the fixture really moved the dictionary; otherwise the image could
            // have been found on the page itself and inheritance would go untested.
            EXPECT_EQ(page->resources(), nullptr);
        }
    }
}

} // namespace
} // namespace qm::test
