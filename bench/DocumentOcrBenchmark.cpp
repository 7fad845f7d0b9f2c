// SPDX-License-Identifier: GPL-3.0-or-later
// Text recognition of a page: a letter page of printed text rendered from a
// PDF as the extractor renders it, read by StructuredDocumentOCR::recognize
// (compute permit, reading order) against one direct Tesseract pass over the
// same image with the same languages, in one run. Target: at most 1.15 times
// the direct pass.
#include "BenchmarkMain.h"
#include "BenchmarkTiming.h"
#include "documents/PdfFixtures.h"
#include "documents/ocr/StructuredDocumentOCR.h"
#include "documents/pdf/PageText.h"
#include "platform/pdf/PopplerPdfDocument.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <tesseract/baseapi.h>

#include <omp.h>

#include <cstdio>
#include <memory>

namespace {

const QImage& letterPage()
{
    static const QImage page = [] {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("page.pdf"));
        QString text;
        for (int i = 0; i < 12; ++i)
            text += QStringLiteral("The river town grew around its mill, and for a century the mill decided who "
                                   "stayed and who left in the valley. ");
        qm::test::writeTextPdf(path, {text});
        const std::unique_ptr<qm::PdfDocument> document = qm::PopplerPdfDocument::open(path);
        return document ? qm::DocumentExtractor::renderPageImage(*document->page(0)) : QImage();
    }();
    return page;
}

double recognizeSeconds = 0;
double directSeconds = 0;

void BM_Recognize(benchmark::State& state)
{
    const QImage& page = letterPage();
    // Loads the languages and settles the engine, as the direct pass does.
    for (int i = 0; i < 2; ++i)
        qm::StructuredDocumentOCR::recognize(page);
    QString text;
    recognizeSeconds = qm::bench::timeIterations(state, 0, [&] { text = qm::StructuredDocumentOCR::recognize(page); });
    if (text.isEmpty())
        state.SkipWithError("nothing was recognised");
}

void BM_DirectTesseract(benchmark::State& state)
{
    const QImage gray = letterPage().convertToFormat(QImage::Format_Grayscale8);
    tesseract::TessBaseAPI api;
    if (api.Init(nullptr, "eng+rus+spa", tesseract::OEM_DEFAULT) != 0) {
        qm::bench::skip(state, "the Tesseract languages are not installed");
        return;
    }
    api.SetPageSegMode(tesseract::PSM_AUTO);
    omp_set_dynamic(1); // the recogniser's own OpenMP setting, so only the wrapper differs
    const auto pass = [&] {
        api.SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
        const std::unique_ptr<char[]> text(api.GetUTF8Text());
        benchmark::DoNotOptimize(text.get());
        api.Clear();
    };
    for (int i = 0; i < 2; ++i)
        pass();
    directSeconds = qm::bench::timeIterations(state, 0, pass);
    api.End();
}

} // namespace

BENCHMARK(BM_DirectTesseract)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(5));
BENCHMARK(BM_Recognize)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(5));

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return qm::bench::runBenchmarks(argc, argv, {}, [] {
        if (recognizeSeconds <= 0 || directSeconds <= 0) {
            // A side that skipped itself (its program is missing) has no time.
            qm::bench::unmeasured("one side of the comparison did not run");
            return true;
        }
        const double ratio = recognizeSeconds / directSeconds;
        std::printf("letter page %dx%d: recognize %.0f ms, direct Tesseract %.0f ms, ratio %.2f (target: at most 1.15) %s\n",
                    letterPage().width(), letterPage().height(), recognizeSeconds * 1000, directSeconds * 1000, ratio,
                    ratio <= 1.15 ? "PASS" : "FAIL");
        return ratio <= 1.15;
    });
}
