// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/HealthWiring.h"

#include "core/AppContext.h"
#include "core/ApplicationPackage.h"
#include "health/BetaTelemetry.h"
#include "health/DiagnosticsFactsSource.h"
#include "health/FeedbackHTTPTransport.h"
#include "health/HealthConfiguration.h"
#include "health/HealthObjects.h"
#include "health/ProductHealth.h"
#include "health/crash/CrashReporter.h"
#include "health/view/HelpWindow.h"
#include "models/ModelsModule.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "platform/UserDefaults.h"
#include "services/media/BetaTelemetryHook.h"
#include "services/wiring/ServicesModule.h"

#include <QCoreApplication>

namespace qm {

namespace {

// The health objects live to the end of the process; the context only borrows them.
template <typename T>
std::shared_ptr<T> borrowed(T& object)
{
    return std::shared_ptr<T>(&object, [](T*) {});
}

} // namespace

HealthModule wireHealth(AppContext& context, const ModelsModule& models, const ServicesModule& services)
{
    std::shared_ptr<AdaptiveSetupControl> setup = context.adaptiveSetup;
    const TranscriptionService* transcription = &services.transcription;
    // The record is one per process: it alone writes its file.
    BetaTelemetry& record = BetaTelemetry::shared();
    HealthObjects& objects = HealthObjects::makeProcess({
        .defaults = UserDefaults::standard(),
        // Installed by the entry point before any root exists, so that a
        // fault during start-up leaves its trace too.
        .crashReporter = CrashReporter::shared(),
        .technicalRecord = record,
        .transport = std::make_shared<FeedbackHTTPTransport>(
            FeedbackHTTPTransport::Configuration{HealthConfiguration::bundled().feedbackEndpoint, {}}),
        .http = models.http,
        .facts = [setup, transcription, &record](const QString& reportContext) {
            // The controller exists once the setup has first run; read at
            // each report, so a report made before then says less.
            return gatherDiagnosticsFacts(reportContext, ApplicationPackage::shared(), *setup,
                                          AdaptiveSetupController::shared(), transcription, record);
        },
        .storePath = {},
        .crashDirectory = {}});
    const HealthModule health = objects.module();
    context.crashReporting = borrowed<CrashReporting>(health.crashReporter);
    context.productHealth = borrowed<ProductHealthControl>(health.productHealth);
    context.helpWindow = borrowed<HelpWindowControl>(health.helpWindow);
    // The window lives as long as the process; its view and engine go at quit.
    if (QCoreApplication* application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, &health.helpWindow, &HelpWindow::releaseView,
                         Qt::UniqueConnection);
    context.technicalRecord = borrowed<TechnicalRecordControl>(health.technicalRecord);
    MediaDownloader::betaTelemetryRecorder() = [&record](const QString& name, const QMap<QString, double>& numbers,
                                                          const QMap<QString, QString>& tags) {
        record.record(name, numbers, tags);
    };
    return health;
}

} // namespace qm
