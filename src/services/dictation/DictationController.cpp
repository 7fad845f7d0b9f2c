// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dictation/DictationController.h"

#include "base/MainThread.h"
#include "base/RequiredCollaborator.h"
#include "base/SerialWorkQueue.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/UserFacingErrorText.h"
#include "core/roles/ProductHealthControl.h"
#include "core/roles/TranscriptionControl.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/DictationKeyName.h"
#include "core/types/HotkeyModifier.h"
#include "core/types/TranslateHotkeyMap.h"
#include "platform/AtSpiStatus.h"
#include "platform/SystemAudioError.h"
#include "platform/desktop/RightCommandMonitor.h"
#include "services/capture/CapturedFailure.h"
#include "services/capture/FailureDescription.h"
#include "services/dictation/AudioRecorder.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QPointer>

#include <cmath>

namespace qm {

namespace {

RightCommandMonitor::Trigger triggerFor(const QString& raw)
{
    switch (hotkeyModifierFromRaw(raw).value_or(HotkeyModifier::rightCommand)) {
    case HotkeyModifier::rightOption:
        return RightCommandMonitor::Trigger::rightAlt;
    case HotkeyModifier::rightShift:
        return RightCommandMonitor::Trigger::rightShift;
    case HotkeyModifier::rightControl:
        return RightCommandMonitor::Trigger::rightControl;
    case HotkeyModifier::rightCommand:
    case HotkeyModifier::fn: // X sends no Fn: watched as Right Super
        return RightCommandMonitor::Trigger::rightSuper;
    }
    return RightCommandMonitor::Trigger::rightSuper;
}

} // namespace

DictationController::DictationController(Dependencies dependencies, QObject* parent)
    : m_deps(std::move(dependencies)),
      m_pipeline(m_deps.pipeline),
      m_recorder(std::make_unique<AudioRecorder>(m_deps.microphone)),
      m_worker(std::make_shared<SerialWorkQueue>()),
      m_permissionWorker(std::make_shared<SerialWorkQueue>()),
      m_clock(requiredCollaborator(m_deps.clock, "DictationController", "clock")),
      m_permissions(std::move(m_deps.permissions), m_deps.monitor, m_deps.pipeline.paste != nullptr,
                    m_accessibilityEnabled)
{
    setParent(parent);
    if (!m_deps.readAccessibility)
        m_deps.readAccessibility = AtSpiStatus::readEnabled;
    m_permissionPoll.setInterval(permissionPoll);
}

DictationController::~DictationController()
{
    if (m_settingsObserver >= 0)
        defaults().removeObserver(m_settingsObserver);
}

UserDefaults& DictationController::defaults() const
{
    return *m_deps.pipeline.defaults;
}

void DictationController::start()
{
    if (m_started)
        return;
    m_started = true;
    applyHotkeySettings();
    QPointer<DictationController> self(this);
    if (m_deps.monitor) {
        m_deps.monitor->onPress = [self] {
            if (self)
                self->handleHotkeyPress();
        };
        m_deps.monitor->onRelease = [self] {
            if (self)
                self->handleHotkeyRelease();
        };
        m_deps.monitor->onLetterTagged = [self](const QString& target) {
            if (self)
                self->m_pendingTranslationTarget = target;
        };
    }
    evaluatePermissions(true);
    // The 1.5 s poll re-reads AT-SPI's state off the main thread, then
    // evaluates; activation of the application evaluates with force.
    connect(&m_permissionPoll, &QTimer::timeout, this, [this] {
        QPointer<DictationController> guard(this);
        m_permissionWorker->post([guard, read = m_deps.readAccessibility, enabled = m_accessibilityEnabled] {
            const bool value = read();
            postToMainThread([guard, enabled, value] {
                *enabled = value;
                if (guard)
                    guard->evaluatePermissions(false);
            });
        });
    });
    m_permissionPoll.start();
    QDBusConnection::sessionBus().connect(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                          QStringLiteral("PropertiesChanged"), this, SLOT(accessibilityChanged()));
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                evaluatePermissions(true);
        });
    m_recorder->setOnLevel([self](float level) {
        if (self)
            self->updateLevel(level);
    });
    m_settingsObserver = defaults().addObserver([self](const QString&) {
        postToMainThread([self] {
            if (self)
                self->applyHotkeySettings();
        });
    });
    // The first reading of AT-SPI, without waiting for the poll.
    requestAccessibility();
}

void DictationController::applyHotkeySettings()
{
    if (!m_deps.monitor)
        return;
    m_deps.monitor->setTrigger(triggerFor(SettingsKeys::hotkeyModifierRaw.read(defaults())));
    m_deps.monitor->setLetterTargets(parseTranslateHotkeyMap(SettingsKeys::translateHotkeyMapJSON.read(defaults())));
}

// --- permissions -----------------------------------------------------------

void DictationController::evaluatePermissions(bool force)
{
    m_permissions.evaluate(force);
    emit changed();
}

void DictationController::refreshPermissionStatus()
{
    m_permissions.refresh();
    emit changed();
}

void DictationController::requestAccessibility()
{
    // No grant to ask for here: AT-SPI's state is read again, then evaluated.
    QPointer<DictationController> guard(this);
    m_permissionWorker->post([guard, read = m_deps.readAccessibility, enabled = m_accessibilityEnabled] {
        const bool value = read();
        postToMainThread([guard, enabled, value] {
            *enabled = value;
            if (guard)
                guard->evaluatePermissions(true);
        });
    });
}

void DictationController::accessibilityChanged()
{
    requestAccessibility();
}

void DictationController::relaunch()
{
    if (m_deps.relaunch)
        m_deps.relaunch();
}

QString DictationController::startMicTest()
{
    stopMicTest();
    m_testRecorder =
        std::make_unique<AudioRecorder>(m_deps.testMicrophone ? m_deps.testMicrophone() : m_deps.microphone);
    QPointer<DictationController> self(this);
    m_testRecorder->setOnLevel([self](float level) {
        if (!self)
            return;
        self->m_testLevel = level;
        emit self->changed();
    });
    m_testRecorder->start(SettingsKeys::microphoneUID.read(defaults()), [self](std::exception_ptr failure) {
        QuillmarshLog::dictation.error(QStringLiteral("Mic test failed: ") + failureDescription(failure));
        if (!self)
            return;
        if (self->m_deps.pipeline.productHealth)
            self->m_deps.pipeline.productHealth->reportOperationFailure(FeedbackContext::dictation,
                                                                        FeedbackErrorCode::engineFailed);
        self->stopMicTest();
    });
    return {};
}

void DictationController::stopMicTest()
{
    if (m_testRecorder)
        m_testRecorder->stop();
    m_testRecorder.reset();
    m_testLevel = 0;
    emit changed();
}

// --- recording ---------------------------------------------------------------

void DictationController::handleHotkeyPress()
{
    if (m_state == State::permissionNeeded)
        setState(State::idle);
    beginListening(Source::hotkey);
}

void DictationController::handleHotkeyRelease()
{
    endListening(Source::hotkey);
}

void DictationController::toggleFromUI()
{
    switch (m_state) {
    case State::listening:
        endListening(m_activeSource.value_or(Source::ui));
        break;
    case State::permissionNeeded:
        setState(State::idle);
        beginListening(Source::ui);
        break;
    case State::idle:
        beginListening(Source::ui);
        break;
    case State::transcribing:
        break;
    }
}

void DictationController::cancelRecording()
{
    if (m_state != State::listening)
        return;
    m_recorder->stop();
    m_activeSource.reset();
    m_sessionStartedAt.reset();
    m_level = 0;
    hideWindows();
    m_pendingTranslationTarget.reset();
    setState(State::idle);
}

void DictationController::beginListening(Source source)
{
    if (m_state != State::idle)
        return;
    m_activeSource = source;
    m_pendingTranslationTarget.reset();
    QPointer<DictationController> self(this);
    m_recorder->start(SettingsKeys::microphoneUID.read(defaults()), [self](std::exception_ptr failure) {
        if (self)
            self->recorderFailed(failure);
    });
    m_sessionStartedAt = m_clock.now();
    setState(State::listening);
    const Presenter& presenter = m_deps.presenter;
    if (source == Source::hotkey) {
        if (SettingsKeys::showCursorHUD.read(defaults()) && presenter.indicator)
            presenter.indicator(State::listening, 0);
        if (SettingsKeys::showFloatingRecorder.read(defaults()))
            showRecorder(false);
    } else {
        showRecorder(true);
    }
}

void DictationController::showRecorder(bool startedFromUI)
{
    if (m_deps.presenter.recorder)
        m_deps.presenter.recorder(startedFromUI, State::listening, 0);
}

// A sound server that cannot be reached is a cause of its own: no grant and
// no other microphone helps until the desktop's sound service runs.
DictationControl::Blocker DictationController::blockerOf(std::exception_ptr failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const SystemAudioError& error) {
        if (error.code() == SystemAudioError::soundServerUnreachable)
            return Blocker::soundServerUnreachable;
    } catch (...) {
    }
    return Blocker::microphoneUnavailable;
}

void DictationController::recorderFailed(std::exception_ptr error)
{
    const CausedFailure failure = capturedFailureOf(error);
    if (m_deps.pipeline.productHealth)
        m_deps.pipeline.productHealth->reportOperationFailure(FeedbackContext::dictation, FeedbackErrorCode::engineFailed);
    record(QStringLiteral("job.transcribe.failed"), {},
           {{QStringLiteral("source"), QStringLiteral("mic")}, {QStringLiteral("code"), QStringLiteral("mic.unavailable")}});
    QuillmarshLog::dictation.error(QStringLiteral("Dictation microphone start failed: ") + failure.message);
    // The recording that could not start ends here, whatever step it reached.
    if (m_state == State::listening) {
        m_activeSource.reset();
        m_sessionStartedAt.reset();
        hideWindows();
    }
    if (m_state == State::transcribing)
        return;
    m_blocker = blockerOf(error);
    setState(State::permissionNeeded,
             {m_blocker == Blocker::soundServerUnreachable
                  ? localized(QStringLiteral("The sound server is not running, so the microphone cannot be "
                                             "recorded. Start the desktop's sound service, then try again."))
                  : userFacingErrorMessage(failure, QStringLiteral("Chosen microphone — unavailable")),
              failure.cause});
}

void DictationController::updateLevel(float level)
{
    m_level = level;
    if (m_state == State::listening && m_deps.presenter.indicator && m_activeSource == Source::hotkey
        && SettingsKeys::showCursorHUD.read(defaults()))
        m_deps.presenter.indicator(m_state, level);
    emit changed();
}

double DictationController::roundedHeldSeconds(double seconds)
{
    return std::round(std::max(0.0, seconds) * 10.0) / 10.0;
}

QString DictationController::sourceName(Source source) const
{
    if (source == Source::ui)
        return QStringLiteral("Voice Memo");
    return dictationKeyName(SettingsKeys::hotkeyModifierRaw.read(defaults())) + QStringLiteral(" dictation");
}

void DictationController::finishToIdle()
{
    setState(State::idle);
    hideWindows();
    m_pendingTranslationTarget.reset();
}

void DictationController::hideWindows()
{
    if (m_deps.presenter.hideIndicator)
        m_deps.presenter.hideIndicator();
    if (m_deps.presenter.hideRecorder)
        m_deps.presenter.hideRecorder();
}

void DictationController::setState(State state, const CausedFailure& permission)
{
    m_state = state;
    m_permission = state == State::permissionNeeded ? permission : CausedFailure{};
    if (state != State::permissionNeeded)
        m_blocker = Blocker::permission;
    emit changed();
}

void DictationController::setNote(const QString& note)
{
    if (m_deps.pipeline.transcription)
        m_deps.pipeline.transcription->setProgressNote(note);
}

void DictationController::record(const QString& event, const QMap<QString, double>& numbers,
                                 const QMap<QString, QString>& tags)
{
    if (m_deps.pipeline.productHealth)
        m_deps.pipeline.productHealth->recordTelemetryEvent(event, numbers, tags);
}

} // namespace qm
