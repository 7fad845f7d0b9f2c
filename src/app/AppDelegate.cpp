#include "app/AppDelegate.h"

#include "app/MenuBarController.h"
#include "app/WindowChrome.h"
#include "core/Localization.h"
#include "base/MainThread.h"

#include <QPointer>

namespace qm {

AppDelegate::AppDelegate(Services services, QObject* parent) : QObject(parent), m_services(std::move(services))
{
    connect(this, &AppDelegate::replyToApplicationShouldTerminate, this, [this](bool shouldTerminate) {
        const bool pending = std::exchange(m_quitPending, false);
        if (pending && shouldTerminate && m_services.terminate)
            m_services.terminate();
    });
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::setMenuBar(std::unique_ptr<MenuBarController> menuBar)
{
    m_menuBar = std::move(menuBar);
}

AppDelegate::TerminateReply AppDelegate::applicationShouldTerminate()
{
    if (m_nativeShutdownComplete)
        return TerminateReply::terminateNow;
    if (m_nativeShutdownRunning)
        return TerminateReply::terminateLater;
    m_nativeShutdownRunning = true;
    // Runs as its own main-thread task; the final answer comes from it.
    QPointer<AppDelegate> self(this);
    postToMainThread([self] {
        if (self)
            self->runShutdownSequence();
    });
    return TerminateReply::terminateLater;
}

void AppDelegate::requestQuit()
{
    switch (applicationShouldTerminate()) {
    case TerminateReply::terminateNow:
        if (m_services.terminate)
            m_services.terminate();
        break;
    case TerminateReply::terminateLater:
        m_quitPending = true;
        break;
    case TerminateReply::terminateCancel:
        break;
    }
}

void AppDelegate::runShutdownSequence()
{
    if (!m_services.flushEvidenceEdits) {
        notesSaved(true);
        return;
    }
    QPointer<AppDelegate> self(this);
    m_services.flushEvidenceEdits([self](bool saved) {
        postToMainThread([self, saved] {
            if (self)
                self->notesSaved(saved);
        });
    });
}

void AppDelegate::notesSaved(bool saved)
{
    if (!saved) {
        m_nativeShutdownRunning = false;
        emit replyToApplicationShouldTerminate(false);
        if (m_services.showAlert) {
            m_services.showAlert(localized(QStringLiteral("Notes could not be saved.")),
                                 localized(QStringLiteral("Your edits are kept in the app. Retry saving before quitting.")),
                                 localized(QStringLiteral("OK")));
        }
        return;
    }
    if (m_services.prepareLanguageModelForTermination)
        m_services.prepareLanguageModelForTermination();
    if (m_services.stopResourcePressureMonitor)
        m_services.stopResourcePressureMonitor();
    QPointer<AppDelegate> self(this);
    auto finished = [self] {
        postToMainThread([self] {
            if (!self)
                return;
            self->m_nativeShutdownComplete = true;
            emit self->replyToApplicationShouldTerminate(true);
        });
    };
    if (m_services.shutdownLanguageModel)
        m_services.shutdownLanguageModel(finished);
    else
        finished();
}

void AppDelegate::applicationWillTerminate()
{
    if (m_services.stopResourcePressureMonitor)
        m_services.stopResourcePressureMonitor();
    if (m_services.terminateOwnedSpeechServer)
        m_services.terminateOwnedSpeechServer();
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    if (!hasVisibleWindows && m_services.bringMainWindowToFront)
        m_services.bringMainWindowToFront();
    return true;
}

void AppDelegate::onWindowOpened(QWindow* window)
{
    applyKeyWindowChrome(window);
}

} // namespace qm
