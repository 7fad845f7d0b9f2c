// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up task of the window's content: the model inventory check, the
// translation models' refresh, the opened screen and the beta notice.
#include "MainWindowModel.h"

#include "base/CancellationError.h"
#include "base/Clock.h"
#include "base/MainThread.h"
#include "core/roles/AdaptiveSetupControl.h"
#include "core/roles/TranslationJobControl.h"
#include "core/settings/SettingsKeys.h"

#include <QPointer>

#include <chrono>
#include <utility>

namespace qm {

namespace {

// How long the window waits before it asks a first-time user about usage records.
constexpr auto betaNoticeDelay = std::chrono::milliseconds(600);

} // namespace

void MainWindowModel::start()
{
    if (std::exchange(m_started, true))
        return;
    // Every step's completion may come after the window is gone.
    QPointer<MainWindowModel> self(this);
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

void MainWindowModel::startupRefreshModels()
{
    QPointer<MainWindowModel> self(this);
    if (m_env.translationJobs) {
        m_env.translationJobs->refreshAvailableModels([self] {
            if (self)
                self->startupFinishing();
        });
        return;
    }
    startupFinishing();
}

void MainWindowModel::startupFinishing()
{
    recordScreenOpened(m_selectedNav);
    if (SettingsKeys::betaNoticeShown.read(defaults())) {
        emit startupTaskFinished();
        return;
    }
    // The pause runs on a worker so the window stays responsive; the window's
    // destruction stops and joins it, and its result then finds no window.
    Clock* clock = m_env.clock ? m_env.clock : &Clock::system();
    QPointer<MainWindowModel> self(this);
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

void MainWindowModel::showBetaNoticeIfStillUnseen()
{
    // The notice may have been seen (in another window) during the pause.
    if (!SettingsKeys::betaNoticeShown.read(defaults()))
        setShowBetaNotice(true);
    emit startupTaskFinished();
}

} // namespace qm
