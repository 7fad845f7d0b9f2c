// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/HealthObjects.h"

#include "base/Clock.h"
#include "base/ThreadContract.h"
#include "health/DiagnosticsReport.h"
#include "health/ProductHealth.h"
#include "health/view/DiagnosticsSheetModel.h"
#include "health/view/FeedbackSheetModel.h"
#include "health/view/HelpWindow.h"

namespace qm {

HealthObjects::HealthObjects(Dependencies dependencies) : m_deps(std::move(dependencies))
{
    QM_EXPECT_MAIN_THREAD();
    m_productHealth = std::make_unique<ProductHealth>(ProductHealth::Options{
        .defaults = &m_deps.defaults,
        .storePath = m_deps.storePath,
        .crashDirectory = m_deps.crashDirectory,
        .transport = m_deps.transport,
        .clock = &Clock::system(),
        .telemetry = &m_deps.technicalRecord});
    ProductHealth* health = m_productHealth.get();
    WorkPool* work = &m_sheetWork;
    m_helpWindow = std::make_unique<HelpWindow>(
        [health](FeedbackContext openedFrom, QObject* parent) {
            return new FeedbackSheetModel(openedFrom, {.health = health}, parent);
        },
        [this, work](const QString& openedFrom, QObject* parent) {
            DiagnosticsSheetModel::Environment environment;
            environment.facts = m_deps.facts;
            environment.targets = DiagnosticsReport::defaultTargets();
            environment.client = &m_deps.http;
            environment.defaults = &m_deps.defaults;
            environment.work = work;
            return new DiagnosticsSheetModel(openedFrom, environment, parent);
        },
        m_deps.defaults);
}

HealthObjects::~HealthObjects() = default;

HealthModule HealthObjects::module()
{
    return {*m_productHealth, m_deps.technicalRecord, m_deps.crashReporter, *m_helpWindow};
}

HealthObjects& HealthObjects::makeProcess(Dependencies dependencies)
{
    QM_EXPECT_MAIN_THREAD();
    static HealthObjects* objects = new HealthObjects(std::move(dependencies));
    return *objects;
}

} // namespace qm
