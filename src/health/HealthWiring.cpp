// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/HealthWiring.h"

#include "core/AppContext.h"
#include "health/BetaTelemetry.h"
#include "health/ProductHealth.h"
#include "health/crash/CrashReporter.h"
#include "services/media/BetaTelemetryHook.h"

namespace qm {

namespace {

// The process-wide objects live to the end; the context only borrows them.
template <typename T>
std::shared_ptr<T> borrowed(T& object)
{
    return std::shared_ptr<T>(&object, [](T*) {});
}

} // namespace

void wireHealth(AppContext& context)
{
    context.crashReporting = borrowed(CrashReporter::shared());
    context.productHealth = borrowed(ProductHealth::shared());
    MediaDownloader::betaTelemetryRecorder() = [](const QString& name, const QMap<QString, double>& numbers,
                                                  const QMap<QString, QString>& tags) {
        BetaTelemetry::shared().record(name, numbers, tags);
    };
}

} // namespace qm
