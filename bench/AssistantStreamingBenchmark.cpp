// SPDX-License-Identifier: GPL-3.0-or-later
// 8,000 partial texts of one answer, growing by four characters each to
// 32,000, shown through the chat store's streaming step, against one count of
// the characters of the final text in the same run. Target: all 8,000 steps
// take at most 10 times that one count, because each step counts only the
// characters that are new (counting each whole text again would cost some
// 4,000 times). Both times and the ratio are printed; the exit status is 1
// when the target is missed.
#include "BenchmarkRun.h"
#include "BenchmarkHome.h"
#include "assistant/chat/AssistantStore.h"
#include "assistant/chat/StreamedTextLength.h"
#include "assistant/repository/AssistantRepository.h"
#include "base/text/Graphemes.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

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

    using Clock = std::chrono::steady_clock;
    const auto countStart = Clock::now();
    const qsizetype counted = qm::graphemeCount(text);
    const std::chrono::duration<double> countTime = Clock::now() - countStart;

    const auto streamStart = Clock::now();
    for (const QString& partial : partials)
        store.answerProgress().applyPartialText(partial, answer.id);
    const std::chrono::duration<double> streamTime = Clock::now() - streamStart;

    // For the record (no target): the character counting of those steps alone.
    qm::StreamedTextLength length;
    const auto lengthStart = Clock::now();
    for (const QString& partial : partials)
        length.count(partial);
    const std::chrono::duration<double> lengthTime = Clock::now() - lengthStart;

    // The checkpoints the steps started read the final text: let them end.
    repository.perform([](qm::AssistantRepository&) {}, &store, [&loop](std::exception_ptr) { loop.quit(); });
    loop.exec();

    const double ratio = streamTime.count() / countTime.count();
    std::printf("one count of %lld characters: %.6f s\n", static_cast<long long>(counted), countTime.count());
    std::printf("%d streamed partial texts: %.6f s\n", steps, streamTime.count());
    std::printf("their character counting alone: %.6f s\n", lengthTime.count());
    std::printf("ratio: %.2f (target at most 10)\n", ratio);
    return qm::bench::statusOf(ratio <= 10.0);
}
