// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/iPhoneCompanion.h"

#include "base/CancellationError.h"
#include "base/ThreadContract.h"
#include "core/settings/SettingsKeys.h"
#include "link/LinkTexts.h"
#include "link/PairedImage.h"
#include "link/QMLinkError.h"
#include "platform/UserDefaults.h"
#include "resources/LocalResourceCoordinatorError.h"

#include <QFutureWatcher>
#include <QPointer>

namespace qm {

namespace {

// The resource coordinator's refusals become the two texts the phone shows;
// any other error passes on as it was.
std::exception_ptr phoneErrorOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const LocalResourceCoordinatorError& refusal) {
        const bool memory = refusal.errorCase() == LocalResourceCoordinatorError::Case::insufficientBudget;
        return std::make_exception_ptr(QMLinkError(memory ? linktext::notEnoughMemory : linktext::computerBusy));
    } catch (...) {
        return std::current_exception();
    }
}

// The finished reply's text, or its failure; a reply cancelled without an
// error is a cancellation.
std::pair<std::optional<QString>, std::exception_ptr> outcomeOf(QFuture<QString> reply)
{
    try {
        reply.waitForFinished(); // finished already: rethrows the reply's failure
        if (reply.isCanceled() || reply.resultCount() == 0)
            throw CancellationError();
        return {reply.result(), nullptr};
    } catch (...) {
        return {std::nullopt, phoneErrorOf(std::current_exception())};
    }
}

// The image checked and written, or why it was not.
struct Staging {
    std::shared_ptr<PairedImage> image;
    std::exception_ptr refusal;
};

Staging stage(const QByteArray& bytes)
{
    try {
        return {std::make_shared<PairedImage>(bytes), nullptr};
    } catch (...) {
        return {nullptr, std::current_exception()};
    }
}

} // namespace

iPhoneCompanion::iPhoneCompanion(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)),
      m_link(true, {m_deps.transport, m_deps.clock, m_deps.defaults, &m_deps.credentials, m_deps.taskExecutor,
                    m_deps.seenMessages})
{
    m_link.setGenerateHandler([this](const QString& system, const QString& prompt,
                                     const std::optional<QByteArray>& image, std::stop_token stop,
                                     QuillmarshLink::Completion done) {
        generateOnMac(system, prompt, image, stop, std::move(done));
    });
}

iPhoneCompanion::~iPhoneCompanion() = default;

void iPhoneCompanion::setQueueSetupError(const char* key)
{
    m_queueSetupError = QString::fromUtf8(key);
    emit queueSetupErrorChanged();
}

void iPhoneCompanion::openQueueThen(std::function<void()> next)
{
    // The queue is opened (on its worker) only once the link is wanted; a
    // queue that cannot be opened leaves the link for live requests.
    QPointer<iPhoneCompanion> guard(this);
    m_link.configureTaskStore(m_deps.queueFolder, [guard, next](std::optional<QString> error) {
        if (!guard)
            return;
        if (error) {
            guard->setQueueSetupError(linktext::queueOpenFailed);
        } else if (guard->m_queueSetupError) {
            guard->m_queueSetupError.reset();
            emit guard->queueSetupErrorChanged();
        }
        next();
    });
}

void iPhoneCompanion::start()
{
    QM_EXPECT_MAIN_THREAD();
    if (!SettingsKeys::phoneLinkEnabled.read(m_deps.defaults) || m_link.running())
        return;
    openQueueThen([this] {
        m_link.start([this](std::optional<QString> error) {
            if (error)
                setQueueSetupError(linktext::resumeFailed);
        });
    });
}

void iPhoneCompanion::toggleLink(std::function<void(std::optional<QString>)> done)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_link.running()) {
        SettingsKeys::phoneLinkEnabled.write(m_deps.defaults, false);
        m_link.disconnect();
        done(std::nullopt);
        return;
    }
    openQueueThen([this, done] {
        m_link.start([this, done](std::optional<QString> error) {
            if (!error)
                SettingsKeys::phoneLinkEnabled.write(m_deps.defaults, true);
            done(error);
        });
    });
}

void iPhoneCompanion::flushTaskQueue()
{
    QM_EXPECT_MAIN_THREAD();
    m_link.flushTaskQueue();
}

void iPhoneCompanion::revokePairing(std::function<void(std::optional<QString>)> done)
{
    QM_EXPECT_MAIN_THREAD();
    m_link.unpair([this, done](std::optional<QString> error) {
        if (!error)
            SettingsKeys::phoneLinkEnabled.write(m_deps.defaults, false);
        done(error);
    });
}

void iPhoneCompanion::generateOnMac(const QString& system, const QString& prompt,
                                    const std::optional<QByteArray>& image, std::stop_token stop,
                                    QuillmarshLink::Completion done)
{
    QM_EXPECT_MAIN_THREAD();
    if (!image) {
        ask(system, prompt, nullptr, stop, std::move(done));
        return;
    }
    // Decoding the image and writing it stay off the main thread.
    m_work.start(this, [bytes = *image](std::stop_token) { return stage(bytes); },
                 [this, system, prompt, stop, done = std::move(done)](Staging staged) {
                     if (staged.refusal)
                         done(std::nullopt, staged.refusal);
                     else
                         ask(system, prompt, std::move(staged.image), stop, done);
                 });
}

void iPhoneCompanion::ask(const QString& system, const QString& prompt, std::shared_ptr<PairedImage> staged,
                          std::stop_token stop, QuillmarshLink::Completion done)
{
    // No pinned built-in model reads images: the checked image goes no
    // further than its staging, which lasts as long as the reply.
    QFuture<QString> reply;
    try {
        reply = m_deps.answer(system, prompt, QStringList(), stop);
    } catch (...) {
        release(std::move(staged));
        done(std::nullopt, phoneErrorOf(std::current_exception()));
        return;
    }
    // The reply is awaited on the event loop, never by a blocked thread; the
    // watcher goes with the companion, and the answer with it.
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, staged, done]() mutable {
        watcher->deleteLater();
        release(std::move(staged));
        const auto [answer, error] = outcomeOf(watcher->future());
        done(answer, error);
    });
    watcher->setFuture(reply);
}

void iPhoneCompanion::release(std::shared_ptr<PairedImage> staged)
{
    // The staged file is removed on the pool; a draining pool drops the job
    // unrun, and the file goes here with it.
    if (staged)
        m_work.start([staged = std::move(staged)](std::stop_token) mutable { staged.reset(); });
}

} // namespace qm
