// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowStartupTask.h"

#include "MainWindowEnvironment.h"
#include "base/CancellationError.h"
#include "base/Clock.h"
#include "base/MainThread.h"
#include "core/roles/AdaptiveSetupControl.h"
#include "core/roles/TranslationJobControl.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <QPointer>

#include <chrono>
#include <utility>

namespace qm {

namespace {

// How long the window waits before it asks a first-time user about usage records.
constexpr auto betaNoticeDelay = std::chrono::milliseconds(600);

} // namespace

WindowStartupTask::WindowStartupTask(const MainWindowEnvironment& environment, std::function<void()> recordOpenedScreen,
                                     QObject* parent)
    : QObject(parent), m_env(environment), m_recordOpenedScreen(std::move(recordOpenedScreen))
{
}

WindowStartupTask::~WindowStartupTask() = default;

void WindowStartupTask::start()
{
    if (std::exchange(m_started, true))
        return;
    // Every step's completion may come after the window is gone.
    QPointer<WindowStartupTask> self(this);
    AdaptiveSetupControl* setup = m_env.adaptiveSetup.get();
    if (setup && !setup->state().hasVerifiedInventory) {
        setup->scanInstalledComponents([self] {
            if (self)
                self->startupRefreshModels();
        });
        return;
    }
    startupRefreshModels();
}

void WindowStartupTask::startupRefreshModels()
{
    QPointer<WindowStartupTask> self(this);
    if (m_env.translationJobs) {
        m_env.translationJobs->refreshAvailableModels([self] {
            if (self)
                self->startupFinishing();
        });
        return;
    }
    startupFinishing();
}

void WindowStartupTask::startupFinishing()
{
    m_recordOpenedScreen();
    if (SettingsKeys::betaNoticeShown.read(defaults())) {
        emit finished();
        return;
    }
    // The pause runs on a worker so the window stays responsive; the window's
    // destruction stops and joins it, and its result then finds no window.
    Clock* clock = &m_env.requiredClock();
    QPointer<WindowStartupTask> self(this);
    m_betaNoticeWait = std::jthread([clock, self](std::stop_token token) {
        try {
            clock->sleepUntil(clock->now() + betaNoticeDelay, token);
        } catch (const CancellationError&) {
            return;
        }
        postToMainThread([self] {
            if (self)
                self->showBetaNoticeIfStillUnseen();
        });
    });
}

void WindowStartupTask::showBetaNoticeIfStillUnseen()
{
    // The notice may have been seen (in another window) during the pause.
    if (!SettingsKeys::betaNoticeShown.read(defaults()))
        setShowBetaNotice(true);
    emit finished();
}

void WindowStartupTask::setShowBetaNotice(bool value)
{
    if (m_showBetaNotice == value)
        return;
    m_showBetaNotice = value;
    emit showBetaNoticeChanged();
}

UserDefaults& WindowStartupTask::defaults() const
{
    return m_env.requiredDefaults();
}

} // namespace qm
