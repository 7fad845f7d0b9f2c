// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/DiagnosticsFactsSource.h"

#include "core/ApplicationPackage.h"
#include "core/QuillmarshLog.h"
#include "core/roles/AdaptiveSetupControl.h"
#include "core/settings/AdaptiveModelRole.h"
#include "core/settings/SettingsKeys.h"
#include "health/BetaTelemetry.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "models/adaptive/MacHardwareScan.h"
#include "services/transcription/TranscriptionService.h"
#include "speech/server/QwenSpeechRuntime.h"

#include <QDir>
#include <QLocale>
#include <QSysInfo>

namespace qm {

namespace {

QString phaseText(const AdaptiveSetupControl::State& state)
{
    using Phase = AdaptiveSetupControl::Phase;
    switch (state.phase) {
    case Phase::idle: return QStringLiteral("idle");
    case Phase::scanning: return QStringLiteral("scanning");
    case Phase::ready: return QStringLiteral("ready");
    case Phase::installing: return QStringLiteral("installing");
    case Phase::installed: return QStringLiteral("installed");
    case Phase::failed: return QStringLiteral("failed — ") + state.failureMessage;
    }
    return QStringLiteral("idle");
}

DiagnosticsFacts::Hardware hardwareOf(const MacHardwareSnapshot& snapshot)
{
    return {snapshot.chipName, rawValue(snapshot.architecture), snapshot.physicalMemoryBytes, snapshot.freeDiskBytes};
}

QString voiceEngineState()
{
    const QString executable = QwenSpeechRuntime::serverExecutablePath();
    if (!QwenSpeechRuntime::isExecutableFile(executable))
        return QStringLiteral("not installed");
    return QwenSpeechRuntime::isVerified(QwenSpeechRuntime::folderOf(executable)) ? QStringLiteral("installed")
                                                                                  : QStringLiteral("installed, not verified");
}

} // namespace

DiagnosticsFacts gatherDiagnosticsFacts(const QString& context, const ApplicationPackage& package,
                                        const AdaptiveSetupControl& setup, const AdaptiveSetupController* controller,
                                        const TranscriptionService* transcription, const BetaTelemetry& record)
{
    DiagnosticsFacts facts;
    facts.version = package.shortVersion();
    facts.build = package.buildVersion();
    facts.context = context;
    const AdaptiveSetupControl::State state = setup.state();
    facts.setupPhase = phaseText(state);
    facts.setupProgressNote = state.progressNote;
    if (controller) {
        if (controller->hardware())
            facts.hardware = hardwareOf(*controller->hardware());
        if (const auto& plan = controller->plan()) {
            DiagnosticsFacts::Plan planned{plan->whisperModel.model.displayName, plan->languageModel.model.displayName,
                                           std::nullopt, {}};
            if (plan->textToSpeechModel)
                planned.voice = plan->textToSpeechModel->model.displayName;
            for (const AdaptiveModelRole role : controller->declinedRoles())
                planned.declinedRoles.append(rawValue(role));
            facts.plan = planned;
        }
    }
    // A snapshot scanned for the report serves the report only.
    facts.scanHardware = []() -> std::optional<DiagnosticsFacts::Hardware> {
        try {
            return hardwareOf(scanMacHardware(QDir::homePath()));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    facts.systemVersion = QSysInfo::prettyProductName();
    const QLocale locale = QLocale::system();
    facts.region = locale.territory() == QLocale::AnyTerritory ? QString() : QLocale::territoryToCode(locale.territory());
    const QStringList languages = locale.uiLanguages();
    facts.preferredLanguage = languages.isEmpty() ? QString() : languages.first();
    facts.appLanguage = SettingsKeys::uiLanguageRaw.read(UserDefaults::standard());
    if (transcription) {
        facts.speechServiceRegistered = true;
        facts.speechReady = transcription->whisperReady();
        facts.speechNote = transcription->engineNote();
    }
    const QString whisperModel = SettingsKeys::whisperModelRaw.read(UserDefaults::standard());
    facts.speechModelComplete = [whisperModel] { return TranscriptionService::isModelInstalled(whisperModel); };
    facts.voiceEngine = voiceEngineState;
    facts.ttsEngine = SettingsKeys::ttsEngineRaw.read(UserDefaults::standard());
    facts.recentEvents = record.recentEventsText(120);
    facts.logFile = QuillmarshLog::fileURL();
    facts.homeFolder = QDir::homePath();
    return facts;
}

} // namespace qm
