// SPDX-License-Identifier: GPL-3.0-or-later
// A chat of 60 messages of some 2,500 characters each, the newest an answer
// that streams in word by word, shown by the chat screen's view model: the
// time one streamed word costs on the main thread, from the store's change to
// the rows redrawn (without QML delegates). The same words streamed into a
// store that no screen shows are timed too, so the screen's own share can be
// told apart. No target: both figures are printed per word.
#include "BenchmarkHome.h"
#include "assistant/chat/AssistantStore.h"
#include "assistant/repository/AssistantRepository.h"
#include "assistant/view/hub/AssistantHubViewModel.h"
#include "platform/InMemoryUserDefaults.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int messageCount = 60;
constexpr int charactersPerMessage = 2500;
constexpr int words = 300;


// Prose with the inline Markdown an answer holds: emphasis, code, a link.
QString longText(int number)
{
    const QString pattern = QStringLiteral("Rivers **bend** where the bank is soft, and `meanders` grow; see "
                                           "https://example.org/rivers for the survey. ");
    QString text = QStringLiteral("Message %1: ").arg(number);
    while (text.size() < charactersPerMessage)
        text += pattern;
    text.truncate(charactersPerMessage);
    return text;
}

// Runs `operation` and the event loop until it is done (perhaps at once).
void wait(const std::function<void(std::function<void()>)>& operation)
{
    bool finished = false;
    operation([&finished] { finished = true; });
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The seconds that streaming `words` words into the newest answer takes,
// with the chat screen's view model over the store when `withScreen`.
double streamWords(const QString& home, bool withScreen)
{
    qm::AssistantRepository::Options options;
    options.root = home + QStringLiteral("/assistant-%1/v1").arg(withScreen ? 1 : 0);
    qm::AssistantRepository repository(options);
    const qm::AssistantConversation chat = repository.createConversation(qm::AssistantConversation());
    // The first listing turns answers left generating into interrupted ones.
    repository.listConversations();
    qm::AssistantMessage answer;
    for (int i = 0; i < messageCount; ++i) {
        qm::AssistantMessage message;
        message.conversationID = chat.id;
        message.role = i % 2 == 0 ? qm::AssistantMessageRole::user : qm::AssistantMessageRole::assistant;
        const bool newest = i == messageCount - 1;
        message.status = newest ? qm::AssistantMessageStatus::generating : qm::AssistantMessageStatus::complete;
        message.text = newest ? QString() : longText(i + 1);
        message = repository.appendMessage(message);
        if (newest)
            answer = message;
    }

    qm::AssistantStore store(repository);
    wait([&](auto done) { store.load(done); });
    wait([&](auto done) { store.selectConversation(chat.id, done); });
    qm::InMemoryUserDefaults defaults;
    std::unique_ptr<qm::AssistantHubViewModel> screen;
    if (withScreen) {
        qm::AssistantHubEnvironment environment;
        environment.store = &store;
        environment.defaults = &defaults;
        screen = std::make_unique<qm::AssistantHubViewModel>(std::move(environment));
    }
    store.answerProgress().setGenerating(true);
    store.answerProgress().beginActiveAnswer(chat.id, answer.id);

    const QString final = longText(messageCount);
    QString partial;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int i = 0; i < words; ++i) {
        partial += final.mid((i * 8) % (final.size() - 8), 8);
        store.answerProgress().applyPartialText(partial, answer.id);
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start;

    // The checkpoints the steps started: let them end before the files go.
    QEventLoop loop;
    repository.perform([](qm::AssistantRepository&) {}, &store, [&loop](std::exception_ptr) { loop.quit(); });
    loop.exec();
    screen.reset();
    return elapsed.count();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qm::bench::useHome(home.path());
    QGuiApplication application(argc, argv);

    const double storeOnly = streamWords(home.path(), false);
    const double withScreen = streamWords(home.path(), true);
    std::printf("%d messages of %d characters, %d streamed words\n", messageCount, charactersPerMessage, words);
    std::printf("store alone: %.3f ms a word\n", storeOnly * 1000.0 / words);
    std::printf("store and chat screen: %.3f ms a word\n", withScreen * 1000.0 / words);
    std::printf("the chat screen's redraw: %.3f ms a word\n", (withScreen - storeOnly) * 1000.0 / words);
    return 0;
}
