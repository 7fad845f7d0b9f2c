// SPDX-License-Identifier: GPL-3.0-or-later
// Time and peak resident growth of the document readers on inputs just inside
// their size limits: an EPUB chapter of 4 MiB of unclosed script and style
// tags (target: under one second) and 126 MiB EPUB chapters, FB2 books, OpenDocument
// content, Word XML, Word document parts and TTML subtitles made of millions
// of short paragraphs (target: under 1 GiB of peak growth each). Every figure
// is printed; the exit status is 1 when a target is missed.
#include "BenchmarkRun.h"
#include "BenchmarkProcess.h"
#include "documents/DocumentExtractor.h"
#include "documents/archive/EpubText.h"
#include "documents/repack/ZipWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>

namespace {

// Builds oversized inputs in memory, runs the document readers over them one at a time and
// compares time and memory growth with fixed limits. The unclosed-tag chapter goes straight to the
// EPUB text function, while the six large inputs are written to a temporary folder and read back
// through their paths. Those files are all generated and written before the first of them is read,
// so that building them stays out of the readers' figures. A miss or an exception in one case is
// printed and remembered, and the remaining cases still run.
const qsizetype largeBytes = qm::bench::sized<qsizetype>(126, 6) * 1024 * 1024;
// In KiB, the unit statusKiB gives: 1024 * 1024 KiB is 1 GiB.
constexpr long memoryLimitKiB = 1024 * 1024;

// Short paragraphs of prose-like words, `open` + words + `close` each, up to
// `bytes` between `head` and `tail`.
QByteArray paragraphs(const QByteArray& head, const QByteArray& open, const QByteArray& close, const QByteArray& tail,
                      qsizetype bytes)
{
    static const char* const words[] = {"river", "cold", "quiet", "grey", "morning", "bridge", "old", "sky"};
    // The fixed seed gives the same word sequence on every run, so figures from different runs are
    // for identical input.
    std::mt19937 random(11);
    QByteArray out = head;
    out.reserve(bytes + tail.size() + 256);
    // The size is checked before a paragraph is added, so the body passes `bytes` by less than one
    // paragraph before the tail follows. With <p> and </p> around words of 3 to 7 letters a
    // paragraph takes 10 to 14 bytes, which makes over nine million of them in 126 MiB.
    while (out.size() < bytes) {
        out += open;
        out += words[random() % std::size(words)];
        out += close;
    }
    return out + tail;
}

struct Outcome {
    double seconds = 0;
    long peakGrowthKiB = 0;
    qsizetype textLength = 0;
    QString failure;
};

// Growth is the high-water mark after the read less the resident size before it: from 50,000 KiB
// to a peak of 650,000 KiB is 600,000 KiB. Memory the caller already holds is in the baseline and
// does not count.
Outcome measure(const std::function<QString()>& read)
{
    // Freed heap pages go back to the kernel first; left resident, they would raise the baseline
    // and the reader could reuse them without showing any growth.
    malloc_trim(0);
    qm::bench::resetPeakResident();
    const long baseline = qm::bench::statusKiB("VmRSS:");
    Outcome outcome;
    const auto start = std::chrono::steady_clock::now();
    try {
        // The returned text is a temporary: it counts towards the peak, and its release falls
        // inside the measured time.
        outcome.textLength = read().size();
    } catch (const std::exception& error) {
        // A reader that throws still gets its time and growth recorded; the non-empty message is
        // what makes report() count a miss.
        outcome.failure = QString::fromUtf8(error.what());
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.peakGrowthKiB = qm::bench::statusKiB("VmHWM:") - baseline;
    malloc_trim(0);
    return outcome;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool report(const char* name, const Outcome& outcome, double secondsLimit, long memoryLimit)
{
    // Both limits are strict, so a figure equal to its limit is a miss.
    const bool met = outcome.failure.isEmpty() && outcome.seconds < secondsLimit && outcome.peakGrowthKiB < memoryLimit;
    std::printf("%-44s %8.2f s %9ld KiB peak growth %11lld characters %s%s\n", name, outcome.seconds,
                outcome.peakGrowthKiB, static_cast<long long>(outcome.textLength), met ? "ok" : "MISSED ",
                outcome.failure.toUtf8().constData());
    return met;
}

} // namespace

int main()
{
    using namespace qm;
    QTemporaryDir folder;
    bool met = true;
    const double noTimeLimit = 1e9;

    {
        QString chapter = QStringLiteral("<html><body><p>Start</p>");
        // Counts UTF-16 units, two bytes each in memory. Each pass adds 17 to the 24 of the start,
        // so the full chapter holds 246,723 script and style pairs, none of them closed.
        while (chapter.size() < 4 * 1024 * 1024)
            chapter += QStringLiteral("<script><style>x ");
        // &= does not short-circuit, so a later case is measured and printed even after an earlier
        // miss.
        met &= report("EPUB chapter, 4 MiB of unclosed scripts",
                      measure([&] { return DocumentArchiveExtractor::epubMarkupToText(chapter); }), 1.0,
                      memoryLimitKiB);
    }
    struct FileCase {
        const char* name;
        const char* file;
        QByteArray bytes;
    };
    QList<FileCase> files;
    files.append({"FB2 book, 126 MiB of paragraphs", "book.fb2",
                  paragraphs("<FictionBook><body><section>", "<p>", "</p>", "</section></body></FictionBook>",
                             largeBytes)});
    files.append({"Word XML, 126 MiB of paragraphs", "letter.wordml",
                  paragraphs("<w:wordDocument xmlns:w=\"w\"><w:body>", "<w:p><w:r><w:t>", "</w:t></w:r></w:p>",
                             "</w:body></w:wordDocument>", largeBytes)});
    files.append({"TTML, 126 MiB of timed paragraphs", "captions.ttml",
                  paragraphs("<tt><body><div>", "<p begin=\"1s\" end=\"2s\">", "</p>", "</div></body></tt>",
                             largeBytes)});
    // content and document live until main returns, so they belong to the baseline of each file
    // read below, not to its growth.
    const QByteArray content =
        paragraphs("<office:document-content xmlns:office=\"o\" xmlns:text=\"t\"><office:body><office:text>",
                   "<text:p>", "</text:p>", "</office:text></office:body></office:document-content>", largeBytes);
    files.append({"ODT content.xml, 126 MiB of paragraphs", "letter.odt",
                  DocumentRepacker::zipArchiveBytes({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"},
                                                     {QStringLiteral("content.xml"), content}})});
    const QByteArray document = paragraphs("<w:document xmlns:w=\"w\"><w:body>", "<w:p><w:r><w:t>",
                                           "</w:t></w:r></w:p>", "</w:body></w:document>", largeBytes);
    files.append({"DOCX document.xml, 126 MiB of paragraphs", "letter.docx",
                  DocumentRepacker::zipArchiveBytes({{QStringLiteral("[Content_Types].xml"), "<Types/>"},
                                                     {QStringLiteral("word/document.xml"), document}})});
    // The parts form the chain the format lays down: container.xml names content.opf, its spine
    // refers to item c, and the manifest maps c to c.xhtml. The ids and paths must keep agreeing
    // for the chapter to be reachable.
    files.append({"EPUB book, one 126 MiB chapter of paragraphs", "book.epub",
                  DocumentRepacker::zipArchiveBytes(
                      {{QStringLiteral("mimetype"), "application/epub+zip", true},
                       {QStringLiteral("META-INF/container.xml"),
                        "<container><rootfiles><rootfile full-path=\"content.opf\"/></rootfiles></container>"},
                       {QStringLiteral("content.opf"), "<package><manifest><item id=\"c\" href=\"c.xhtml\"/></manifest>"
                                                       "<spine><itemref idref=\"c\"/></spine></package>"},
                       {QStringLiteral("c.xhtml"), paragraphs("<html><body>", "<p>", "</p>", "</body></html>", largeBytes)}})});
    for (FileCase& file : files) {
        const QString path = folder.filePath(QLatin1String(file.file));
        // Status 2 sets a failed write apart from a missed target.
        if (!writeFile(path, file.bytes))
            return 2;
        // Drops each input once it is on disk, so the six are not all held through the
        // measurements.
        file.bytes = QByteArray();
    }
    for (const FileCase& file : std::as_const(files)) {
        const QString path = folder.filePath(QLatin1String(file.file));
        // extractText gets only the path, so the file's name and contents are all it has to choose
        // a reader by.
        met &= report(file.name, measure([&] { return DocumentExtractor::extractText(path); }), noTimeLimit,
                      memoryLimitKiB);
    }
    return qm::bench::statusOf(met);
}
