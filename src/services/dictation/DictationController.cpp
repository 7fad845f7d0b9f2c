// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dictation/DictationController.h"

#include "base/CancellationError.h"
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
#include "core/types/LanguageChoice.h"
#include "core/types/TranscriptionEngineKind.h"
#include "core/types/TranslateHotkeyMap.h"
#include "platform/AtSpiStatus.h"
#include "platform/SystemAudioError.h"
#include "platform/desktop/RightCommandMonitor.h"
#include "platform/desktop/SystemSounds.h"
#include "services/capture/FailureDescription.h"
#include "services/dictation/AudioRecorder.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QPointer>

#include <cmath>

namespace qm {

// One recording on its way from the microphone to the caret.
struct DictationController::Task {
    std::vector<float> samples;
    Source source = Source::hotkey;
    double heldSeconds = 0;
    std::optional<QString> target;
    QString sourceName;
    std::optional<LanguageChoice> language;
    TranscriptionEngineKind engine = TranscriptionEngineKind::whisper;
    bool autoRoute = true;
};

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

void DictationController::recorderFailed(std::exception_ptr failure)
{
    const QString description = failureDescription(failure);
    if (m_deps.pipeline.productHealth)
        m_deps.pipeline.productHealth->reportOperationFailure(FeedbackContext::dictation, FeedbackErrorCode::engineFailed);
    record(QStringLiteral("job.transcribe.failed"), {},
           {{QStringLiteral("source"), QStringLiteral("mic")}, {QStringLiteral("code"), QStringLiteral("mic.unavailable")}});
    QuillmarshLog::dictation.error(QStringLiteral("Dictation microphone start failed: ") + description);
    // The recording that could not start ends here, whatever step it reached.
    if (m_state == State::listening) {
        m_activeSource.reset();
        m_sessionStartedAt.reset();
        hideWindows();
    }
    if (m_state == State::transcribing)
        return;
    m_blocker = blockerOf(failure);
    setState(State::permissionNeeded,
             m_blocker == Blocker::soundServerUnreachable
                 ? localized(QStringLiteral("The sound server is not running, so the microphone cannot be "
                                            "recorded. Start the desktop's sound service, then try again."))
                 : userFacingErrorMessage(description, QStringLiteral("Chosen microphone — unavailable")));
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

void DictationController::endListening(Source source)
{
    if (m_state != State::listening)
        return;
    m_activeSource.reset();
    double held = 0;
    if (m_sessionStartedAt)
        held = roundedHeldSeconds(std::chrono::duration<double>(m_clock.now() - *m_sessionStartedAt).count());
    m_sessionStartedAt.reset();
    auto task = std::make_shared<Task>();
    task->samples = m_recorder->stop();
    task->source = source;
    task->heldSeconds = held;
    task->target = m_pendingTranslationTarget;
    m_level = 0;
    setState(State::transcribing);
    if (m_deps.presenter.indicator && source == Source::hotkey && SettingsKeys::showCursorHUD.read(defaults()))
        m_deps.presenter.indicator(State::transcribing, 0);
    runTask(std::move(task));
}

// --- the task ----------------------------------------------------------------

void DictationController::runTask(std::shared_ptr<Task> task)
{
    if (!m_deps.pipeline.transcription || task->samples.size() <= minimumSamples) {
        finishToIdle();
        return;
    }
    task->sourceName = sourceName(task->source);
    const LanguageChoice language =
        languageChoiceFromRaw(SettingsKeys::dictationLanguageRaw.read(defaults())).value_or(LanguageChoice::auto_);
    task->language = language;
    task->engine = transcriptionEngineKindFromRaw(SettingsKeys::transcriptionEngineRaw.read(defaults()))
                       .value_or(TranscriptionEngineKind::whisper);
    task->autoRoute = SettingsKeys::autoRouteRussianToGigaAM.read(defaults());
    if (SpeechEngineReadiness::needsInventory(task->engine, task->autoRoute, language) && !m_deps.readiness.hasVerifiedInventory()) {
        setNote(localized(QStringLiteral("Checking installed speech engines…")));
        QPointer<DictationController> self(this);
        m_deps.readiness.scanInventory([self, task] {
            if (self)
                self->continueTask(task);
        });
        return;
    }
    continueTask(std::move(task));
}

void DictationController::continueTask(std::shared_ptr<Task> task)
{
    QPointer<DictationController> self(this);
    const EngineReadiness readiness = m_deps.readiness;
    const std::shared_ptr<TranscriptionControl> transcription = m_deps.pipeline.transcription;
    Clock* clock = &m_clock;
    const DictationTextPipeline* pipeline = &m_pipeline;
    // The inventory belongs to the main thread: read here, used on the worker.
    const bool nemotron = readiness.nemotronUsable();
    const bool ctc = readiness.hasVerifiedInventory() && readiness.ctcInstalled();
    m_worker->post([self, task, readiness, transcription, clock, pipeline, nemotron, ctc] {
        const auto toMain = [self](std::function<void(DictationController&)> work) {
            postToMainThread([self, work = std::move(work)] {
                if (self)
                    work(*self);
            });
        };
        bool available = false;
        switch (task->engine) {
        case TranscriptionEngineKind::whisper:
            if (task->autoRoute && task->language == LanguageChoice::auto_)
                available = nemotron;
            else if (task->autoRoute && task->language == LanguageChoice::ru)
                available = nemotron || ctc;
            break;
        case TranscriptionEngineKind::gigaamV3:
            available = ctc;
            break;
        case TranscriptionEngineKind::nemotron35:
            available = nemotron;
            break;
        case TranscriptionEngineKind::qwen3asr:
            available = readiness.qwenReady();
            break;
        case TranscriptionEngineKind::appleSpeech:
            // The system engine ships with the application and needs no load.
            available = true;
            break;
        }
        if (!available && !readiness.whisperReady()) {
            if (!readiness.isLoadingModel()) {
                toMain([held = task->heldSeconds](DictationController& c) { c.engineNotReady(held); });
                return;
            }
            toMain([](DictationController& c) {
                c.setNote(localized(QStringLiteral("Speech engine still loading — your recording is queued…")));
            });
            int sleeps = 0;
            while (!readiness.whisperReady()) {
                if (sleeps == queuedWaitSeconds) {
                    toMain([held = task->heldSeconds](DictationController& c) { c.engineTimedOut(held); });
                    return;
                }
                try {
                    cancellableSleep(std::chrono::seconds(1), {}, *clock);
                } catch (const CancellationError&) {
                }
                ++sleeps;
            }
        }

        QString text;
        try {
            text = transcription->transcribe(task->samples, task->sourceName, true, task->language, false, true, {});
        } catch (const CancellationError&) {
            toMain([](DictationController& c) {
                c.finishToIdle();
                c.setNote(localized(QStringLiteral("Cancelled")));
            });
            return;
        } catch (const std::exception& error) {
            const QString what = QString::fromUtf8(error.what());
            toMain([what, readiness](DictationController& c) {
                c.finishToIdle();
                if (c.m_deps.pipeline.productHealth)
                    c.m_deps.pipeline.productHealth->reportOperationFailure(FeedbackContext::dictation,
                                                                            FeedbackErrorCode::engineFailed);
                readiness.markJobFailed();
                c.setNote(userFacingErrorMessage(what, QStringLiteral("Speech recognition could not finish.")));
            });
            return;
        }
        if (text.trimmed().isEmpty()) {
            toMain([held = task->heldSeconds, readiness](DictationController& c) {
                c.finishToIdle();
                const QString note = readiness.progressNote();
                if (note.isEmpty() || note.startsWith(QStringLiteral("Listening")))
                    c.setNote(localized(QStringLiteral("No speech recognized in that recording.")));
                c.record(QStringLiteral("job.transcribe.failed"), {{QStringLiteral("heldSeconds"), held}},
                         {{QStringLiteral("source"), QStringLiteral("mic")}, {QStringLiteral("code"), QStringLiteral("speech.empty")}});
            });
            return;
        }

        QString finalText = text;
        std::optional<QString> translation;
        if (task->source == Source::hotkey) {
            finalText = pipeline->postProcess(text);
            if (task->target && !finalText.isEmpty()) {
                toMain([target = *task->target](DictationController& c) { c.m_pipeline.announceTranslation(target); });
                try {
                    translation = pipeline->translate(finalText, *task->target);
                } catch (const CancellationError&) {
                }
            }
        }
        toMain([task, finalText, translation](DictationController& c) {
            c.finishToIdle();
            c.m_pipeline.deliver(translation.value_or(finalText), translation.has_value(), task->target,
                                 task->source == Source::hotkey ? DictationTextPipeline::Source::hotkey
                                                                : DictationTextPipeline::Source::ui,
                                 task->heldSeconds);
        });
    });
}

void DictationController::engineNotReady(double heldSeconds)
{
    finishToIdle();
    QString note = localized(QStringLiteral("Speech engine is not loaded — open Settings → Models & Quality."));
    QString detail = localized(m_deps.readiness.engineNote());
    if (!detail.isEmpty()) {
        if (!SettingsKeys::showModelNames.read(defaults()) && containsTechnicalDetail(detail))
            detail = localized(QStringLiteral("The selected local speech engine is not ready."));
        note += QStringLiteral(" (") + detail + QStringLiteral(")");
    }
    setNote(note);
    m_deps.readiness.markJobFailed();
    if (m_deps.pipeline.productHealth)
        m_deps.pipeline.productHealth->reportOperationFailure(FeedbackContext::dictation, FeedbackErrorCode::modelUnavailable);
    record(QStringLiteral("feature.blocked"), {{QStringLiteral("heldSeconds"), heldSeconds}},
           {{QStringLiteral("feature"), QStringLiteral("dictation")}, {QStringLiteral("reason"), QStringLiteral("model.notLoaded")}});
    if (m_deps.pipeline.sounds)
        m_deps.pipeline.sounds->play(SystemSounds::Sound::failed);
}

void DictationController::engineTimedOut(double heldSeconds)
{
    finishToIdle();
    setNote(localized(QStringLiteral(
        "⚠️ Speech engine did not become ready in 90 s — recording dropped. Check Settings → Models & Quality.")));
    if (m_deps.pipeline.productHealth)
        m_deps.pipeline.productHealth->reportOperationFailure(FeedbackContext::dictation, FeedbackErrorCode::timeout);
    record(QStringLiteral("job.transcribe.failed"), {{QStringLiteral("heldSeconds"), heldSeconds}},
           {{QStringLiteral("source"), QStringLiteral("mic")}, {QStringLiteral("code"), QStringLiteral("engine.timeout")}});
    if (m_deps.pipeline.sounds)
        m_deps.pipeline.sounds->play(SystemSounds::Sound::failed);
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

void DictationController::setState(State state, const QString& message)
{
    m_state = state;
    m_permissionMessage = state == State::permissionNeeded ? message : QString();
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
