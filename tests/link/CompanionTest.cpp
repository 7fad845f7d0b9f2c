// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkHarness.h"
#include "link/LinkTestRecords.h"

#include "base/CancellationError.h"
#include "core/AppFolders.h"
#include "link/LinkTexts.h"
#include "link/PairedImage.h"
#include "link/QMLinkError.h"
#include "link/QMTaskQueueStore.h"
#include "link/iPhoneCompanion.h"
#include "resources/LocalResourceCoordinatorError.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPromise>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace qm {
namespace {

QString key(const char* text)
{
    return QString::fromUtf8(text);
}

QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A 1 × 1 GIF with the given number of frames.
QByteArray gif(int frames)
{
    QByteArray bytes = QByteArray::fromHex("47494638396101000100800000000000ffffff");
    for (int i = 0; i < frames; ++i)
        bytes += QByteArray::fromHex("21f904000a0000002c0000000001000100000202440100");
    return bytes + QByteArray::fromHex("3b");
}

QStringList stagedFiles()
{
    return QDir(appTemporaryFolder()).entryList({QStringLiteral("quillmarsh-paired-*")}, QDir::Files | QDir::Hidden);
}

// One call of the companion's handler, waited for on the main thread: the
// answer, or the failure's key (a link text) or message.
std::pair<std::optional<QString>, QString> runHandler(iPhoneCompanion& companion,
                                                      const std::optional<QByteArray>& image,
                                                      const QString& prompt = QStringLiteral("q"))
{
    bool finished = false;
    std::optional<QString> answer;
    QString errorKey;
    companion.generateOnMac(QString(), prompt, image, {}, [&](std::optional<QString> a, std::exception_ptr e) {
        finished = true;
        answer = a;
        try {
            if (e)
                std::rethrow_exception(e);
        } catch (const LinkTextError& error) {
            errorKey = error.key();
        } catch (const std::exception& error) {
            errorKey = QString::fromUtf8(error.what());
        }
    });
    EXPECT_TRUE(QM_PUMP_UNTIL(finished));
    return {answer, errorKey};
}

// A companion over an in-memory transport with a test phone at the other
// end, whose model is a function of the test.
struct CompanionHarness {
    ManualLinkClock clock;
    InMemoryUserDefaults computerDefaults;
    InMemoryUserDefaults phoneDefaults;
    InMemoryKeychain keychain;
    LinkCredentialStore credentials{keychain};
    InMemoryLinkTransport computerTransport{QStringLiteral("192.168.1.10")};
    InMemoryLinkTransport phoneTransport{QStringLiteral("192.168.1.20")};
    QTemporaryDir home;
    std::function<QString(const QString&, const QString&, const QStringList&)> model = [](auto&, auto& prompt, auto&) {
        return QStringLiteral("answer to ") + prompt;
    };
    int stagedDuringCall = 0;
    iPhoneCompanion companion{{computerTransport, clock, computerDefaults, credentials,
                               home.filePath(QStringLiteral("Quillmarsh/PhoneTasks-v1")),
                               [this](const QString& system, const QString& prompt, const QStringList& images,
                                      std::stop_token) {
                                   stagedDuringCall = int(stagedFiles().size());
                                   return QtFuture::makeReadyFuture(model(system, prompt, images));
                               }}};
    QuillmarshLink phone{false, {phoneTransport, clock, phoneDefaults, nullptr}};

    CompanionHarness()
    {
        InMemoryLinkTransport::join(computerTransport, phoneTransport);
        test::openTaskQueue(phone, home.filePath(QStringLiteral("phone")));
    }

    std::pair<std::optional<QString>, QString> run(const std::optional<QByteArray>& image,
                                                   const QString& prompt = QStringLiteral("q"))
    {
        return runHandler(companion, image, prompt);
    }
};

TEST(Companion, ImagesAreCheckedStagedPrivatelyAndNeverLeftBehind)
{
    CompanionHarness h;
    const auto accepted = h.run(png(4096, 4096));
    EXPECT_EQ(accepted.first, QStringLiteral("answer to q"));
    EXPECT_EQ(h.stagedDuringCall, 1) << "the image is staged while the model runs";
    // A small PNG whose last chunk claims some 1.9 GB that are not there: the
    // decoder would allocate them before finding out.
    QByteArray claiming = png(8, 8);
    claiming.insert(claiming.size() - 12, QByteArray("\x74\x00\x00\x00tEXt", 8));
    const std::vector<std::pair<const char*, QByteArray>> refused{
        {"4097 × 10", png(4097, 10)},
        {"a chunk longer than the image", claiming},
        {"two frames", gif(2)},
        {"junk", QByteArray("not an image at all")},
        {"a vector image", QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>")},
    };
    for (const auto& [name, bytes] : refused) {
        const auto outcome = h.run(bytes);
        EXPECT_FALSE(outcome.first) << name;
        EXPECT_EQ(outcome.second, key(linktext::imageRefused)) << name;
    }
    EXPECT_TRUE(h.run(gif(1)).first) << "a one-frame GIF is a plain image";
    h.model = [](auto&, auto&, auto&) -> QString { throw std::runtime_error("engine failed"); };
    EXPECT_EQ(h.run(png(8, 8)).second, QStringLiteral("engine failed"));
    // Removed on the companion's pool once each reply has ended.
    EXPECT_TRUE(QM_PUMP_UNTIL(stagedFiles().isEmpty()));
}

TEST(Companion, ThePairedImageFileIsOwnerOnly)
{
    PairedImage staged(png(2, 2));
    EXPECT_TRUE(staged.path().startsWith(appTemporaryFolder()));
    EXPECT_EQ(QFile(staged.path()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}

TEST(Companion, TheResourceCoordinatorsRefusalsBecomeTheTwoPhoneTexts)
{
    CompanionHarness h;
    h.model = [](auto&, auto&, auto&) -> QString {
        throw LocalResourceCoordinatorError::insufficientBudget({});
    };
    EXPECT_EQ(h.run(std::nullopt).second, key(linktext::notEnoughMemory));
    h.model = [](auto&, auto&, auto&) -> QString {
        throw LocalResourceCoordinatorError::workerInUse(LocalWorkerID(QStringLiteral("llm")));
    };
    EXPECT_EQ(h.run(std::nullopt).second, key(linktext::computerBusy));
}

// The companion's switch, waited for until its outcome is known.
std::optional<QString> toggle(iPhoneCompanion& companion)
{
    std::optional<std::optional<QString>> outcome;
    companion.toggleLink([&](std::optional<QString> e) { outcome = e; });
    EXPECT_TRUE(QM_PUMP_UNTIL(outcome.has_value()));
    return outcome ? *outcome : QStringLiteral("unfinished");
}

TEST(Companion, StartUpSwitchesTheLinkOnOnlyWhenTheUserLeftItOn)
{
    CompanionHarness h;
    const QString queueFolder = h.home.filePath(QStringLiteral("Quillmarsh"));
    h.companion.start();
    test::drainMainThread();
    EXPECT_FALSE(h.companion.link().running());
    EXPECT_FALSE(QFileInfo::exists(queueFolder)) << "with the link off the queue is not even opened";
    EXPECT_FALSE(toggle(h.companion));
    EXPECT_TRUE(h.companion.link().hasTaskQueue());
    EXPECT_EQ(h.computerDefaults.value(QStringLiteral("phoneLink.enabled")), QJsonValue(true));
    EXPECT_FALSE(toggle(h.companion));
    EXPECT_FALSE(h.companion.link().running());
    EXPECT_EQ(h.computerDefaults.value(QStringLiteral("phoneLink.enabled")), QJsonValue(false));

    h.computerDefaults.setValue(QStringLiteral("phoneLink.enabled"), true);
    h.companion.start();
    ASSERT_TRUE(QM_PUMP_UNTIL(h.companion.link().running()));

    h.companion.link().disconnect();
    h.keychain.failWritesWith(3);
    h.companion.start();
    ASSERT_TRUE(QM_PUMP_UNTIL(h.companion.queueSetupError() == key(linktext::resumeFailed)));
    EXPECT_EQ(h.computerDefaults.value(QStringLiteral("phoneLink.enabled")), QJsonValue(true));
}

TEST(Companion, AQueueThatCannotBeOpenedLeavesTheLinkForLiveRequestsOnly)
{
    test::LinkPair pair(false);
    QTemporaryDir home;
    QFile::link(home.path(), home.filePath(QStringLiteral("linked")));
    iPhoneCompanion companion({pair.computerTransport, pair.clock, pair.computerDefaults, pair.credentials,
                               home.filePath(QStringLiteral("linked")), {}});
    EXPECT_TRUE(companion.queueSetupError().isEmpty()) << "nothing is opened before the link is switched on";
    EXPECT_FALSE(toggle(companion));
    EXPECT_EQ(companion.queueSetupError(), key(linktext::queueOpenFailed));
    EXPECT_TRUE(companion.link().running());
    EXPECT_FALSE(companion.link().hasTaskQueue());
}

TEST(Companion, APhoneTaskIsAnsweredThroughTheCompanionsHandler)
{
    CompanionHarness h;
    EXPECT_FALSE(toggle(h.companion));
    h.phone.startBrowsing(*h.companion.link().credential());
    ASSERT_TRUE(QM_PUMP_UNTIL(h.phone.connected()));
    const QMQueuedTask task = test::waitingTask(h.companion.link().credential()->id, h.clock.now(),
                                                QStringLiteral("capital of Spain"));
    h.phone.submitTask(task);
    ASSERT_TRUE(QM_PUMP_UNTIL(h.phone.taskQueue()->records().value(task.id).state == QMTaskState::completed));
    EXPECT_EQ(h.phone.taskQueue()->records().value(task.id).result, QStringLiteral("answer to capital of Spain"));
}

// A reply that is still running, finished when the test says.
struct PendingReply {
    std::shared_ptr<QPromise<QString>> promise = std::make_shared<QPromise<QString>>();

    QFuture<QString> start()
    {
        promise->start();
        return promise->future();
    }
    void answer(const QString& text)
    {
        promise->addResult(text);
        promise->finish();
    }
};

// The model takes its calls on the main thread: the companion starts the
// reply there, with or without an image staged first on its pool, and awaits
// it on the event loop without holding a thread. What fails on the way
// reaches the link as it was thrown, the resource coordinator's refusal as its
// phone text whichever way it comes, and a reply cancelled without an error
// as a cancellation.
TEST(Companion, TheModelIsStartedOnTheMainThreadAndItsReplyAwaitedOnTheEventLoop)
{
    QThread* const mainThread = QThread::currentThread();
    struct Case {
        const char* label;
        std::function<QFuture<QString>(const QString& prompt)> reply;
        QString answer;
        QString failure;
    };
    PendingReply later;
    const Case cases[] = {
        {"an answer", [](const QString& prompt) { return QtFuture::makeReadyFuture(u"answer to "_qs + prompt); },
            u"answer to q"_qs, {}},
        {"an answer that comes later", [&later](const QString& prompt) {
             QTimer::singleShot(0, [&later, prompt] { later.answer(u"later answer to "_qs + prompt); });
             return later.start();
         }, u"later answer to q"_qs, {}},
        {"a refusal as it starts", [](const QString&) -> QFuture<QString> { throw std::runtime_error("busy"); },
            {}, u"busy"_qs},
        {"a failed reply", [](const QString&) {
             QPromise<QString> promise;
             promise.start();
             promise.setException(std::make_exception_ptr(std::runtime_error("engine failed")));
             promise.finish();
             return promise.future();
         }, {}, u"engine failed"_qs},
        {"a refusal for memory in the reply", [](const QString&) {
             QPromise<QString> promise;
             promise.start();
             promise.setException(std::make_exception_ptr(LocalResourceCoordinatorError::insufficientBudget({})));
             promise.finish();
             return promise.future();
         }, {}, key(linktext::notEnoughMemory)},
        {"a cancelled reply", [](const QString&) { return QFuture<QString>(); }, {},
            QString::fromUtf8(CancellationError().what())},
    };
    for (const Case& c : cases) {
        for (const bool withImage : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (withImage ? " (with an image)" : ""));
            test::LinkPair pair(false);
            bool startedOnMain = false;
            iPhoneCompanion companion({pair.computerTransport, pair.clock, pair.computerDefaults, pair.credentials,
                                       pair.folders.filePath(QStringLiteral("tasks")),
                                       [&](const QString&, const QString& prompt, const QStringList&, std::stop_token) {
                                           startedOnMain = QThread::currentThread() == mainThread;
                                           return c.reply(prompt);
                                       }});
            later = PendingReply();
            const auto [answer, failure] =
                runHandler(companion, withImage ? std::optional<QByteArray>(png(4, 4)) : std::nullopt);
            EXPECT_TRUE(startedOnMain);
            EXPECT_EQ(answer.value_or(QString()), c.answer);
            EXPECT_EQ(failure, c.failure);
        }
    }
}

// The companion going while the model still thinks: the reply's end reaches
// nobody, and the staged image goes with the companion.
TEST(Companion, ACompanionThatGoesWhileTheModelThinksHearsNothingAndLeavesNoImage)
{
    test::LinkPair pair(false);
    PendingReply thinking;
    bool asked = false;
    auto companion = std::make_unique<iPhoneCompanion>(iPhoneCompanion::Dependencies{
        pair.computerTransport, pair.clock, pair.computerDefaults, pair.credentials,
        pair.folders.filePath(QStringLiteral("tasks")),
        [&](const QString&, const QString&, const QStringList&, std::stop_token) {
            asked = true;
            return thinking.start();
        }});
    bool delivered = false;
    companion->generateOnMac(QString(), u"q"_qs, png(4, 4), {},
                             [&](std::optional<QString>, std::exception_ptr) { delivered = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(asked));
    EXPECT_EQ(stagedFiles().size(), 1);
    companion.reset();
    EXPECT_TRUE(stagedFiles().isEmpty());
    thinking.answer(u"too late"_qs);
    test::drainMainThread();
    EXPECT_FALSE(delivered);
}

} // namespace
} // namespace qm
