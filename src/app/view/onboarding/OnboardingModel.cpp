// SPDX-License-Identifier: GPL-3.0-or-later
#include "OnboardingModel.h"

#include "core/QuillmarshLog.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "ui/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QPointer>

namespace qm {

namespace {

using Phase = AdaptiveSetupController::Phase;

} // namespace

// Drives the first-run flow from the welcome page through permissions to the package install, and
// marks it done in the settings. appear() picks a step and may wait for a hardware scan, after
// which finishStartup() can jump to the last step; disappear() withdraws that pending jump. Step
// moves go through setStep(), and which buttons show or act follows from the step and the setup
// controller's phase. Language, step and controller changes are all forwarded to one changed()
// signal.
OnboardingModel::OnboardingModel(OnboardingContext context, QObject* parent)
    : QObject(parent), m_context(context), m_welcome(context), m_permissions(context), m_package(context)
{
    InterfaceLanguage::followChanges(this, &OnboardingModel::changed);
    connect(this, &OnboardingModel::stepChanged, this, &OnboardingModel::changed);
    if (m_context.settings) {
        // The sheet's model needs a settings object, so without one it stays null and
        // showVoiceTerms() does nothing.
        m_voiceTerms = std::make_unique<SupertonicTermsSheetModel>(*m_context.settings);
        connect(m_voiceTerms.get(), &SupertonicTermsSheetModel::dismissRequested, this,
                [this] { setVoiceTermsShown(false); });
    }
    if (AdaptiveSetupController* adaptive = m_context.adaptive) {
        connect(adaptive, &AdaptiveSetupController::phaseChanged, this, &OnboardingModel::changed);
        connect(adaptive, &AdaptiveSetupController::inventoryChanged, this, &OnboardingModel::changed);
        connect(adaptive, &AdaptiveSetupController::progressChanged, this, &OnboardingModel::changed);
    }
}

OnboardingModel::~OnboardingModel()
{
    disappear();
}

QString OnboardingModel::counterText() const
{
    // Steps count from 0 inside and from 1 on screen: m_step 1 reads as step 2.
    return formatPlaceholders(localized(QStringLiteral("STEP %d OF %d")),
                              {QString::number(m_step + 1), QString::number(stepCountValue)});
}

QString OnboardingModel::headingAccessibleName() const
{
    // The headings the steps' views show.
    QString heading;
    switch (m_step) {
    case 0: heading = localized(QStringLiteral("Welcome to Quillmarsh")); break;
    case 1: heading = localized(QStringLiteral("Permissions for global dictation")); break;
    default: heading = localized(QStringLiteral("Optimized for this computer")); break;
    }
    return heading + QStringLiteral(", ") + counterText();
}

QString OnboardingModel::applicationVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("0.8") : version;
}

QString OnboardingModel::versionText() const
{
    return localized(QStringLiteral("Version")) + QLatin1Char(' ') + applicationVersion();
}

bool OnboardingModel::isInstalling() const
{
    return m_context.adaptive && m_context.adaptive->phase() == Phase::installing;
}

bool OnboardingModel::showsPackageControls() const
{
    // On the last step this is the exact opposite of showsDone(). With no controller the package
    // controls show, since nothing can report an installed phase.
    return m_step == stepCountValue - 1 &&
           !(m_context.adaptive && m_context.adaptive->phase() == Phase::installed);
}

bool OnboardingModel::showsDone() const
{
    return m_step == stepCountValue - 1 && m_context.adaptive && m_context.adaptive->phase() == Phase::installed;
}

void OnboardingModel::setStep(int step)
{
    // Compared after clamping, so a request that clamps to the current step neither logs nor
    // signals.
    const int clamped = clampStep(step);
    if (clamped == m_step)
        return;
    m_step = clamped;
    QuillmarshLog::app.info(QStringLiteral("Onboarding shows step %1 of %2").arg(m_step + 1).arg(stepCountValue));
    emit stepChanged();
    // Runs on each change to the permissions step, after the views have been told of it.
    if (m_step == 1)
        m_permissions.refreshOnAppearance();
}

void OnboardingModel::appear(int initialStep)
{
    // Stops the previous appearance's pending scan callback, so it cannot move the step chosen
    // below.
    disappear();
    m_step = -1; // every appearance announces its step, even the same one
    setStep(initialStep);
    m_startup = std::make_unique<std::stop_source>();
    AdaptiveSetupController* adaptive = m_context.adaptive;
    // A scan is needed only while the hardware is unknown, and it is not started during an
    // install.
    if (adaptive && adaptive->phase() != Phase::installing && !adaptive->hardware()) {
        // The scan's outcome is read from the controller; only its end matters here.
        QPointer<OnboardingModel> self(this);
        // The token shares the stop state and stays usable after m_startup is reset. It covers a
        // flow that was closed or shown again, while the guarded pointer covers a destroyed model.
        const std::stop_token token = m_startup->get_token();
        // On true the callback finishes the start-up; on false it is finished directly below.
        if (adaptive->rescan([self, token](bool) {
                if (self && !token.stop_requested())
                    self->finishStartup();
            }))
            return;
    }
    finishStartup();
}

void OnboardingModel::finishStartup()
{
    if (!m_context.settings || !m_context.adaptive)
        return;
    // A user who completed the flow before but needs setup again goes straight to the install
    // step. Others keep the step that appear() set.
    if (SettingsKeys::onboardingDone.read(m_context.settings->userDefaults()) && m_context.adaptive->isSetupRequired())
        setStep(stepCountValue - 1);
}

void OnboardingModel::disappear()
{
    // Resetting the source alone would not signal its tokens, so the stop is requested first. A
    // second call finds no source and does nothing.
    if (m_startup)
        m_startup->request_stop();
    m_startup.reset();
}

void OnboardingModel::applicationActivated()
{
    if (m_step == 1)
        m_permissions.refreshOnActivation();
}

void OnboardingModel::back()
{
    // A running install pins the step, here and in next().
    if (showsBack() && !isInstalling())
        setStep(m_step - 1);
}

void OnboardingModel::next()
{
    if (showsContinue() && !isInstalling())
        setStep(m_step + 1);
}

void OnboardingModel::defaultAction()
{
    // The first matching case wins: continue, then finish, then install. During an install, or
    // while the package's main button is disabled, the action does nothing.
    if (showsContinue()) {
        next();
    } else if (showsDone()) {
        finish();
    } else if (showsPackageControls() && !isInstalling() && m_package.mainEnabled()) {
        m_package.startInstall();
    }
}

void OnboardingModel::finish()
{
    // Until the setup is ready to use, nothing is written and finished() is not emitted.
    if (!m_context.adaptive || !m_context.settings || !m_context.adaptive->isReadyToUse())
        return;
    AppSettings& settings = *m_context.settings;
    // Written again with its own value so the key exists from now on.
    SettingsKeys::betaTelemetryEnabled.write(settings.userDefaults(), settings.betaTelemetryEnabled());
    settings.setBetaNoticeShown(true);
    SettingsKeys::onboardingDone.write(settings.userDefaults(), true);
    // Emitted after the writes, so a listener already finds the flow marked as done.
    emit finished();
}

void OnboardingModel::showVoiceTerms()
{
    if (m_voiceTerms)
        setVoiceTermsShown(true);
}

void OnboardingModel::setVoiceTermsShown(bool shown)
{
    // The sheet's own dismiss request also lands here, so closing an already hidden sheet stays
    // silent.
    if (m_showsVoiceTerms == shown)
        return;
    m_showsVoiceTerms = shown;
    emit voiceTermsShownChanged();
}

void OnboardingModel::cancelInstall()
{
    if (isInstalling())
        m_package.cancelInstall();
}

} // namespace qm
