// SPDX-License-Identifier: GPL-3.0-or-later
// 8,000 partial texts of one answer, growing by four characters each to
// 32,000, shown through the chat store's streaming step, against one count of
// the characters of the final text in the same round. Target: all 8,000 steps
// take at most 10 times that one count, in each of three rounds, because each
// step counts only the characters that are new (counting each whole text
// again would cost some 4,000 times). The steps take some 2 ms: on a busy
// machine one preemption in them (a scheduler slice lasts several ms)
// multiplies a wall-clock figure, so both are timed in the main thread's CPU
// time; the wall-clock times are printed beside them, with the machine's
// load. The exit status is 1 when the target is missed.
#include "BenchmarkRun.h"
#include "BenchmarkHome.h"
#include "MachineLoad.h"
#include "assistant/chat/AssistantStore.h"
#include "assistant/chat/StreamedTextLength.h"
#include "assistant/repository/AssistantRepository.h"
#include "base/text/Graphemes.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int steps = 8000;
constexpr int charactersPerStep = 4;


// Text of ordinary prose with an accented letter and an emoji now and then.
QString finalText()
{
    const QString pattern = QStringLiteral("Café notes 🙂 and a plain sentence that goes on. ");
    QString text;
    while (qm::graphemeCount(text) < steps * charactersPerStep)
        text += pattern;
    return qm::leadingGraphemes(text, steps * charactersPerStep);
}

// The calling thread's CPU time, in seconds.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// One measurement in both clocks.
struct Timed {
    double cpu = 0;
    double wall = 0;
};

template <typename Work>
Timed timed(Work work)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = threadSeconds();
    work();
    const double cpu = threadSeconds() - cpuStart;
    return {cpu, std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count()};
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qm::bench::useHome(home.path());
    QCoreApplication application(argc, argv);
    qm::AssistantRepository::Options options;
    options.root = home.filePath(QStringLiteral("assistant/v1"));
    qm::AssistantRepository repository(options);
    const qm::AssistantConversation chat = repository.createConversation(qm::AssistantConversation());
    repository.listConversations();
    qm::AssistantMessage answer;
    answer.conversationID = chat.id;
    answer.role = qm::AssistantMessageRole::assistant;
    answer.status = qm::AssistantMessageStatus::generating;
    answer = repository.appendMessage(answer);

    qm::AssistantStore store(repository);
    QEventLoop loop;
    store.load([&loop] { loop.quit(); });
    loop.exec();
    store.answerProgress().setGenerating(true);
    store.answerProgress().beginActiveAnswer(chat.id, answer.id);

    const QString text = finalText();
    const std::vector<qsizetype> boundaries = qm::graphemeBoundaries(text);
    std::vector<QString> partials;
    partials.reserve(steps);
    // Each partial text is the start of the one final text, as a stream's
    // growing buffer is: no step reads memory that the stream did not write.
    for (int i = 1; i <= steps; ++i)
        partials.push_back(QString::fromRawData(text.constData(), boundaries[std::size_t(i * charactersPerStep)]));

    qsizetype counted = 0;
    bool met = true;
    for (int round = 1; round <= qm::bench::rounds(3); ++round) {
        std::fputs(("load: " + qm::bench::machineLoad()).constData(), stdout);
        const Timed count = timed([&] { counted = qm::graphemeCount(text); });
        store.answerProgress().beginActiveAnswer(chat.id, answer.id);
        const Timed stream = timed([&] {
            for (const QString& partial : partials)
                store.answerProgress().applyPartialText(partial, answer.id);
        });
        // For the record (no target): the character counting of those steps alone.
        qm::StreamedTextLength length;
        const Timed lengthAlone = timed([&] {
            for (const QString& partial : partials)
                length.count(partial);
        });
        const double ratio = stream.cpu / count.cpu;
        std::printf("round %d: one count of %lld characters %.6f s (wall %.6f s); %d streamed partial texts %.6f s "
                    "(wall %.6f s); their character counting alone %.6f s; ratio %.2f (target at most 10)\n",
                    round, static_cast<long long>(counted), count.cpu, count.wall, steps, stream.cpu, stream.wall,
                    lengthAlone.cpu, ratio);
        met = met && ratio <= 10.0;
    }

    // The checkpoints the steps started read the final text: let them end.
    repository.perform([](qm::AssistantRepository&) {}, &store, [&loop](std::exception_ptr) { loop.quit(); });
    loop.exec();

    return qm::bench::statusOf(met);
}
