// SPDX-License-Identifier: GPL-3.0-or-later
// The source reader's first offscreen frame over a source of ten million
// UTF-16 units (the reader made, its sheet loaded into a window and drawn)
// against QTextDocument::setPlainText plus a layout of the same text at the
// reader's width, in the same run. Target: the reader at most 1.5 times the
// plain document. Both medians and the ratio are printed; the exit status is
// 1 when the target is missed.
#include "BenchmarkRun.h"
#include "BenchmarkHome.h"
#include "base/Clock.h"
#include "core/roles/NullLanguageModelControl.h"
#include "harness/ViewHarness.h"
#include "research/repository/ResearchRepository.h"
#include "research/store/ResearchStore.h"
#include "research/view/ResearchSourceReader.h"
#include "research/view/ResearchViewModule.h"
#include "research/view/ResearchWorkspaceViewModel.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdio>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

const qsizetype textUnits = qm::bench::sized<qsizetype>(10'000'000, 500'000);
const int repetitions = qm::bench::rounds(3);
constexpr qreal readerTextWidth = 800; // the text column of an 880-point sheet


// Lines of words with a blank line between paragraphs, like an extracted book.
QString bookText()
{
    const QStringList words{u"marsh"_qs, u"heron"_qs, u"reed"_qs, u"water"_qs, u"the"_qs,
                            u"bridge"_qs, u"of"_qs, u"long"_qs, u"still"_qs, u"and"_qs};
    QString text;
    text.reserve(textUnits + 64);
    for (int i = 0; text.size() < textUnits; ++i) {
        text += words[(i * 7) % words.size()];
        text += i % 14 == 13 ? (i % 70 == 69 ? u"\n\n"_qs : u"\n"_qs) : u" "_qs;
    }
    text.truncate(textUnits);
    return text;
}

double milliseconds(Steady::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double median(std::vector<double> values)
{
    std::ranges::sort(values);
    return values[values.size() / 2];
}

double timeDocument(const QString& text)
{
    const auto start = Steady::now();
    QTextDocument document;
    QFont font;
    font.setPixelSize(14);
    document.setDefaultFont(font);
    document.setPlainText(text);
    document.setTextWidth(readerTextWidth);
    const QSizeF size = document.documentLayout()->documentSize();
    const double elapsed = milliseconds(Steady::now() - start);
    if (size.height() <= 0)
        std::fprintf(stderr, "the document was not laid out\n");
    return elapsed;
}

double timeReader(qm::ResearchStore& store, qm::ResearchWorkspaceViewModel& workspace, const qm::ResearchSource& source)
{
    // The reader outlives the sheet that shows it.
    std::unique_ptr<qm::ResearchSourceReader> reader;
    qm::test::ViewHarness harness;
    qm::ResearchViewModule::prepareEngine(harness.engine(), &harness.appearance());
    const auto start = Steady::now();
    reader = std::make_unique<qm::ResearchSourceReader>(store, source, std::nullopt, qm::ResearchSourceReader::OriginalOpener{});
    QQuickItem* sheet = harness.load(u"ResearchSourceReaderSheet"_qs,
                                     {{u"viewModel"_qs, QVariant::fromValue(&workspace)},
                                      {u"reader"_qs, QVariant::fromValue(reader.get())}},
                                     {u"Quillmarsh.Research"_qs});
    const QImage frame = harness.grab();
    const double elapsed = milliseconds(Steady::now() - start);
    if (!sheet || frame.isNull())
        std::fprintf(stderr, "the reader did not load: %s\n", qPrintable(harness.warnings().join(u'\n')));
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qm::bench::useHome(home.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    qm::ResearchRepository repository(home.path() + u"/research"_qs);
    qm::ResearchStore::Dependencies deps;
    deps.repository = &repository;
    // The store needs the language-model role; the reader never asks it anything.
    deps.languageModel = std::make_shared<qm::NullLanguageModelControl>();
    deps.clock = &qm::Clock::system();
    qm::ResearchStore store(std::move(deps));
    qm::ResearchWorkspaceViewModel::Environment environment;
    environment.store = &store;
    qm::ResearchWorkspaceViewModel workspace(std::move(environment));

    qm::ResearchSource source;
    source.id = QUuid::createUuid();
    source.displayName = u"A long book.txt"_qs;
    source.text = bookText();

    std::vector<double> document;
    std::vector<double> reader;
    for (int i = 0; i < repetitions; ++i) {
        document.push_back(timeDocument(source.text));
        reader.push_back(timeReader(store, workspace, source));
    }
    const double documentMs = median(document);
    const double readerMs = median(reader);
    const double ratio = readerMs / documentMs;
    std::printf("source text: %lld UTF-16 units\n", static_cast<long long>(source.text.size()));
    std::printf("QTextDocument setPlainText + layout: %.1f ms (median of %d)\n", documentMs, repetitions);
    std::printf("reader first offscreen frame:        %.1f ms (median of %d)\n", readerMs, repetitions);
    std::printf("ratio: %.3f (target at most 1.5)\n", ratio);
    return qm::bench::statusOf(ratio <= 1.5);
}
