// SPDX-License-Identifier: GPL-3.0-or-later
// The prompt of one agent step over 20 attachments of 200,000 characters each
// (the attachment block within the 48,000-character budget, the question
// scoring every piece), against one pass of the grapheme boundaries over the
// same texts, in one run. Target: the assembly within 3x of the pass.
#include "BenchmarkMain.h"
#include "BenchmarkTiming.h"
#include "assistant/prompt/AssistantContextBuilder.h"
#include "base/text/Graphemes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using namespace qm;

constexpr int attachmentCount = 20;
constexpr qsizetype attachmentCharacters = 200'000;

QString generatedText(int seed)
{
    const QStringList words = QString::fromUtf8("the budget committee approved spending on roads; Наташа смотрела "
                                                "на реку — светлая вода, y el puente se abrió en mayo")
                                  .split(u' ');
    QString text;
    text.reserve(attachmentCharacters + 32);
    for (qsizetype i = 0; text.size() < attachmentCharacters; ++i) {
        text += words.at((i * 7 + seed) % words.size());
        text += (i % 97 == 96) ? QStringLiteral(".\n\n") : (i % 13 == 12) ? QStringLiteral(". ") : QStringLiteral(" ");
    }
    text.truncate(attachmentCharacters);
    return text;
}

const std::vector<AssistantAttachmentContext>& attachments()
{
    static const std::vector<AssistantAttachmentContext> all = [] {
        std::vector<AssistantAttachmentContext> out;
        for (int i = 0; i < attachmentCount; ++i) {
            AssistantAttachmentContext context;
            // Fixed ids: pieces of equal score are ordered by them, so every run picks the same blocks.
            context.attachment.id = QUuid::fromString(u"00000000-0000-0000-0000-0000000000"_qs + QString::number(10 + i));
            context.attachment.displayName = u"part-"_qs + QString::number(i) + u".txt"_qs;
            context.extractedText = generatedText(i);
            out.push_back(std::move(context));
        }
        return out;
    }();
    return all;
}

qint64 totalUnits()
{
    qint64 units = 0;
    for (const AssistantAttachmentContext& context : attachments())
        units += context.extractedText.size();
    return units;
}

double assemblySeconds = 0;
double passSeconds = 0;
qsizetype promptCharacters = 0;
qsizetype graphemeTotal = 0;

// The fastest iteration: the machine is shared, and a slower one measures
// other work, not this.
template <typename Work>
double fastestIteration(benchmark::State& state, std::int64_t bytes, Work work)
{
    double fastest = 0;
    bench::timeIterations(state, bytes, [&] {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (fastest == 0 || elapsed.count() < fastest)
            fastest = elapsed.count();
    });
    return fastest;
}

void BM_BuildPromptPackage(benchmark::State& state)
{
    AssistantConversation conversation;
    AssistantMessage question;
    question.role = AssistantMessageRole::user;
    question.text = u"What did the budget committee approve for the roads?"_qs;
    const std::vector<AssistantMessage> history{question};
    assemblySeconds = fastestIteration(state, totalUnits() * 2, [&] {
        const AssistantPromptPackage package =
            AssistantContextBuilder::buildPromptPackage(conversation, history, attachments(), 48000, {}, std::nullopt);
        promptCharacters = package.messages.back().content.size();
        benchmark::DoNotOptimize(package);
    });
}

void BM_GraphemePass(benchmark::State& state)
{
    passSeconds = fastestIteration(state, totalUnits() * 2, [&] {
        qsizetype count = 0;
        for (const AssistantAttachmentContext& context : attachments())
            count += qsizetype(graphemeBoundaries(context.extractedText).size()) - 1;
        graphemeTotal = count;
        benchmark::DoNotOptimize(count);
    });
}

} // namespace

BENCHMARK(BM_BuildPromptPackage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(5));
BENCHMARK(BM_GraphemePass)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(5));

int main(int argc, char** argv)
{
    // The attachments are built before timing.
    const auto prepare = [] {
        std::printf("attachments: %d of %lld characters\n", attachmentCount, static_cast<long long>(attachmentCharacters));
        attachments();
    };
    return qm::bench::runBenchmarks(argc, argv, prepare, [] {
        if (assemblySeconds <= 0 || passSeconds <= 0) {
            // A side that skipped itself (its program is missing) has no time.
            qm::bench::unmeasured("one side of the comparison did not run");
            return true;
        }
        const double ratio = assemblySeconds / passSeconds;
        std::printf("fastest of 5: prompt assembly %.3f s (newest turn %lld UTF-16 units), grapheme pass %.3f s (%lld characters), "
                    "ratio %.2f (target: at most 3.00) %s\n",
                    assemblySeconds, static_cast<long long>(promptCharacters), passSeconds,
                    static_cast<long long>(graphemeTotal), ratio, ratio <= 3.0 ? "PASS" : "FAIL");
        return ratio <= 3.0;
    });
}
