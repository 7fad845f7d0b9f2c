// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/iPhoneCompanion.h"

#include "base/MainThread.h"
#include "core/settings/SettingsKeys.h"
#include "link/LinkTexts.h"
#include "link/PairedImage.h"
#include "link/QMLinkError.h"
#include "platform/UserDefaults.h"
#include "resources/LocalResourceCoordinatorError.h"

#include <QPointer>
#include <QThreadPool>

namespace qm {

namespace {

iPhoneCompanion* sharedCompanion = nullptr;

// Runs one request: stages the image, asks the model, maps the resource
// coordinator's refusals to the two texts the phone shows.
void answerOnWorker(const iPhoneCompanion::Answerer& answer, const QString& system, const QString& prompt,
                    const std::optional<QByteArray>& image, std::stop_token stop, QuillmarshLink::Completion done)
{
    std::optional<QString> reply;
    std::exception_ptr error;
    try {
        std::optional<PairedImage> staged;
        if (image)
            staged.emplace(*image);
        // No pinned built-in model reads images: the checked image goes no
        // further than its staging.
        reply = answer(system, prompt, QStringList(), stop);
    } catch (const LocalResourceCoordinatorError& refusal) {
        const bool memory = refusal.errorCase() == LocalResourceCoordinatorError::Case::insufficientBudget;
        error = std::make_exception_ptr(QMLinkError(memory ? linktext::notEnoughMemory : linktext::computerBusy));
    } catch (...) {
        error = std::current_exception();
    }
    postToMainThread([done = std::move(done), reply, error] { done(reply, error); });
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

iPhoneCompanion::~iPhoneCompanion()
{
    if (sharedCompanion == this)
        sharedCompanion = nullptr;
}

iPhoneCompanion* iPhoneCompanion::shared()
{
    return sharedCompanion;
}

void iPhoneCompanion::setShared(iPhoneCompanion* companion)
{
    sharedCompanion = companion;
}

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
    m_link.flushTaskQueue();
}

void iPhoneCompanion::revokePairing(std::function<void(std::optional<QString>)> done)
{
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
    // Decoding the image, writing it and the model's run all stay off the
    // main thread; the answer comes back to it.
    QThreadPool::globalInstance()->start([answer = m_deps.answer, system, prompt, image, stop, done]() mutable {
        answerOnWorker(answer, system, prompt, image, stop, std::move(done));
    });
}

} // namespace qm
