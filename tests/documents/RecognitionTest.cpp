// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CancellationError.h"
#include "documents/DocumentExtractor.h"
#include "documents/DocumentTestFiles.h"
#include "documents/PdfFixtures.h"
#include "documents/pdf/PageText.h"
#include "documents/ocr/StructuredDocumentOCR.h"
#include "platform/ocr/TesseractTextLineRecognizer.h"
#include "resources/LocalComputeCoordinator.h"
#include "support/documents/TestDocumentReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace qm::StructuredDocumentOCR {
namespace {

// Two columns of printed lines, each paragraph ending on a line at least half
// the column wide, as set text usually does.
const QStringList englishLeft = {
    QStringLiteral("The harbour was quiet in the early"), QStringLiteral("morning, and the fishing boats lay"),
    QStringLiteral("against the old stone wall."), QString(),
    QStringLiteral("Nobody in the village remembered"), QStringLiteral("when the lighthouse was painted.")};
const QStringList englishRight = {
    QStringLiteral("Later that summer a group of young"), QStringLiteral("students arrived to measure tides"),
    QStringLiteral("and to count the sea birds."), QString(),
    QStringLiteral("They stayed in the school building"), QStringLiteral("and cooked on a small gas stove.")};
const QStringList russianLeft = {
    QStringLiteral("Утром в гавани было тихо, и лодки"), QStringLiteral("рыбаков стояли у старой стены"),
    QStringLiteral("из серого камня у причала."), QString(),
    QStringLiteral("Никто в деревне не помнил, когда"), QStringLiteral("маяк красили в белый цвет.")};
const QStringList russianRight = {
    QStringLiteral("Позже тем летом приехали студенты,"), QStringLiteral("чтобы измерять приливы и"),
    QStringLiteral("считать морских птиц у скал."), QString(),
    QStringLiteral("Они жили в здании старой школы"), QStringLiteral("и готовили еду на плите.")};

QStringList wordsOf(const QString& text)
{
    QStringList out;
    for (const QString& word : DocumentExtractor::words(text.toLower()))
        out.append(word);
    return out;
}

// The share of the expected words found in the same order in the recognised text.
double wordsRightInOrder(const QStringList& expected, const QStringList& recognized)
{
    std::vector<std::vector<int>> table(std::size_t(expected.size() + 1), std::vector<int>(std::size_t(recognized.size() + 1), 0));
    for (qsizetype i = 1; i <= expected.size(); ++i) {
        for (qsizetype j = 1; j <= recognized.size(); ++j) {
            table[i][j] = expected[i - 1] == recognized[j - 1] ? table[i - 1][j - 1] + 1
                                                               : std::max(table[i - 1][j], table[i][j - 1]);
        }
    }
    return double(table[expected.size()][recognized.size()]) / double(expected.size());
}

TEST(RecognitionTest, TwoColumnPagesAreReadLeftColumnFirst)
{
    struct Case {
        const char* label;
        QString title;
        QStringList left;
        QStringList right;
    };
    const Case cases[] = {
        {"English", QStringLiteral("Notes from the Coast"), englishLeft, englishRight},
        {"Russian", QStringLiteral("Заметки с побережья"), russianLeft, russianRight},
    };
    for (const Case& c : cases) {
        const QString text = recognize(test::twoColumnPage(c.title, c.left, c.right));
        const QStringList expected = wordsOf(c.title + u' ' + c.left.join(u' ') + u' ' + c.right.join(u' '));
        const QStringList recognized = wordsOf(text);
        EXPECT_GE(wordsRightInOrder(expected, recognized), 0.95) << c.label << ":\n" << text.toStdString();
        const QStringList rightFirstWords = wordsOf(c.right.front()).mid(0, 3);
        const QStringList leftLastWords = wordsOf(c.left.back()).mid(0, 3);
        EXPECT_LT(text.toLower().indexOf(leftLastWords.join(u' ')), text.toLower().indexOf(rightFirstWords.join(u' ')))
            << c.label;
    }
}

TEST(RecognitionTest, ABlankImageGivesNothingAndHugeImagesAreScaledToTheBudget)
{
    QImage blank(800, 600, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(recognize(blank), QString());
    const QImage huge(6000, 5000, QImage::Format_Grayscale8);
    const QImage bounded = withinRecognitionBudget(huge);
    EXPECT_LE(double(bounded.width()) * bounded.height(), recognitionPixelBudget);
    EXPECT_NEAR(double(bounded.width()) / bounded.height(), 1.2, 0.001);
    EXPECT_EQ(withinRecognitionBudget(blank).size(), blank.size());
}

// Answers with one line and counts its calls; `failing` makes it throw.
class ScriptedRecognizer final : public TextLineRecognizer {
public:
    std::atomic<int> calls{0};
    bool failing = false;
    std::vector<RecognizedLine> recognizeLines(const QImage&, std::stop_token) override
    {
        ++calls;
        if (failing)
            throw TextRecognitionError("broken");
        return {{QRectF(0.1, 0.8, 0.5, 0.05), QStringLiteral("second")}, {QRectF(0.1, 0.9, 0.5, 0.05), QStringLiteral("first")}};
    }
};

// Until the other thread has reached the coordinator's queue (bounded, so a
// fault fails the test instead of hanging it).
template <typename Predicate>
void waitFor(Predicate predicate)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!predicate() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}

TEST(RecognitionTest, APermitIsHeldOnlyForTheRecognitionAndNeverByACancelledWaiter)
{
    const std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    ScriptedRecognizer recognizer;
    const QImage image(10, 10, QImage::Format_RGB32);
    EXPECT_EQ(recognize(image, {}, recognizer, *coordinator), QStringLiteral("first\nsecond"));
    EXPECT_FALSE(coordinator->queueStatus().active.has_value());

    // Queued behind another holder: the cancelled waiter never runs, the next is served.
    auto holder = coordinator->acquire(LocalComputeCoordinator::Workload::assistant);
    std::stop_source cancelled;
    std::atomic<bool> cancelledEnded{false};
    std::atomic<bool> servedEnded{false};
    QString served;
    std::thread first([&] {
        EXPECT_THROW(recognize(image, cancelled.get_token(), recognizer, *coordinator), CancellationError);
        cancelledEnded = true;
    });
    waitFor([&] { return coordinator->queueStatus().waiting.size() == 1; });
    std::thread second([&] {
        served = recognize(image, {}, recognizer, *coordinator);
        servedEnded = true;
    });
    waitFor([&] { return coordinator->queueStatus().waiting.size() == 2; });
    ASSERT_EQ(coordinator->queueStatus().waiting.size(), 2u);
    cancelled.request_stop();
    first.join();
    EXPECT_TRUE(cancelledEnded);
    EXPECT_EQ(recognizer.calls, 1);
    holder->release().wait();
    second.join();
    EXPECT_EQ(served, QStringLiteral("first\nsecond"));
    EXPECT_EQ(recognizer.calls, 2);

    // A failing recogniser hands the permit back and its error reaches the caller.
    recognizer.failing = true;
    EXPECT_THROW(recognize(image, {}, recognizer, *coordinator), TextRecognitionError);
    EXPECT_FALSE(coordinator->queueStatus().active.has_value());
    std::stop_source before;
    before.request_stop();
    EXPECT_THROW(recognize(image, before.get_token(), recognizer, *coordinator), CancellationError);
    EXPECT_EQ(recognizer.calls, 3);
    EXPECT_FALSE(coordinator->queueStatus().active.has_value());
}

TEST(RecognitionTest, AStopDuringTesseractsPassEndsItAndLeavesTheEngineReady)
{
    const std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    const QImage page = test::twoColumnPage(QStringLiteral("Notes from the Coast"), englishLeft, englishRight);
    std::stop_source stop;
    std::thread canceller([&] {
        // The permit is granted once the pass is about to start.
        waitFor([&] { return coordinator->queueStatus().active.has_value(); });
        stop.request_stop();
    });
    EXPECT_THROW(recognize(page, stop.get_token(), TesseractTextLineRecognizer::shared(), *coordinator),
                 CancellationError);
    canceller.join();
    EXPECT_FALSE(coordinator->queueStatus().active.has_value());
    EXPECT_TRUE(recognize(page, {}, TesseractTextLineRecognizer::shared(), *coordinator).contains(QStringLiteral("harbour")));
}

TEST(RecognitionTest, TheAsynchronousEntryRecognisesAScannedPdf)
{
    test::DocumentTestFiles files;
    const QString path = files.path(QStringLiteral("scan.pdf"));
    test::writeScannedPdf(path, {test::twoColumnPage(QStringLiteral("Notes from the Coast"), englishLeft, englishRight)});
    test::TestDocumentReader documents;
    const QString text = documents.reader.extract(path);
    ASSERT_TRUE(text.startsWith(QStringLiteral("[Page 1]\n"))) << text.toStdString();
    EXPECT_GE(wordsRightInOrder(wordsOf(englishLeft.join(u' ') + u' ' + englishRight.join(u' ')), wordsOf(text)), 0.95)
        << text.toStdString();
}

TEST(RecognitionTest, CancellingTheAsynchronousEntryEndsItInCancellationAndFreesItsPlaceInTheQueue)
{
    test::DocumentTestFiles files;
    const QString path = files.path(QStringLiteral("scan.pdf"));
    test::writeScannedPdf(path, {test::photo(400, 500)});
    test::TestDocumentReader documents;
    LocalComputeCoordinator& coordinator = LocalComputeCoordinator::shared();
    // The permit is busy, so the recognition of the page waits in the queue.
    auto holder = coordinator.acquire(LocalComputeCoordinator::Workload::assistant);
    std::stop_source stop;
    std::thread canceller([&] {
        waitFor([&] { return !coordinator.queueStatus().waiting.empty(); });
        stop.request_stop();
    });
    EXPECT_THROW(documents.reader.extract(path, stop.get_token()), CancellationError);
    canceller.join();
    // The worker withdrew its request on the same stop.
    waitFor([&] { return coordinator.queueStatus().waiting.empty(); });
    EXPECT_TRUE(coordinator.queueStatus().waiting.empty());
    holder->release().wait();
    EXPECT_FALSE(coordinator.queueStatus().active.has_value());
}

} // namespace
} // namespace qm::StructuredDocumentOCR
