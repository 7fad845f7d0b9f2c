// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/HealthWiring.h"

#include "core/AppContext.h"
#include "health/BetaTelemetry.h"
#include "health/DiagnosticsFactsSource.h"
#include "health/ProductHealth.h"
#include "health/crash/CrashReporter.h"
#include "health/view/HelpWindow.h"
#include "services/media/BetaTelemetryHook.h"

namespace qm {

namespace {

// The process-wide objects live to the end; the context only borrows them.
template <typename T>
std::shared_ptr<T> borrowed(T& object)
{
    return std::shared_ptr<T>(&object, [](T*) {});
}

std::shared_ptr<HelpWindow> makeHelpWindow(AppContext& context, const TranscriptionService* transcription)
{
    std::shared_ptr<AdaptiveSetupControl> setup = context.adaptiveSetup;
    return std::make_shared<HelpWindow>(
        [](FeedbackContext openedFrom, QObject* parent) {
            return new FeedbackSheetModel(openedFrom, {}, parent);
        },
        [setup, transcription](const QString& openedFrom, QObject* parent) {
            DiagnosticsSheetModel::Environment environment;
            environment.facts = [setup, transcription](const QString& reportContext) {
                return gatherDiagnosticsFacts(reportContext, *setup, transcription);
            };
            environment.targets = DiagnosticsReport::defaultTargets();
            return new DiagnosticsSheetModel(openedFrom, environment, parent);
        });
}

} // namespace

void wireHealth(AppContext& context, const TranscriptionService* transcription)
{
    context.crashReporting = borrowed(CrashReporter::shared());
    context.productHealth = borrowed(ProductHealth::shared());
    context.helpWindow = makeHelpWindow(context, transcription);
    context.technicalRecord = borrowed<TechnicalRecordControl>(BetaTelemetry::shared());
    MediaDownloader::betaTelemetryRecorder() = [](const QString& name, const QMap<QString, double>& numbers,
                                                  const QMap<QString, QString>& tags) {
        BetaTelemetry::shared().record(name, numbers, tags);
    };
}

} // namespace qm
