// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WorkPool.h"
#include "health/DiagnosticsFacts.h"
#include "health/HealthModule.h"

#include <QString>

#include <functional>
#include <memory>

namespace qm {

class FeedbackTransport;
class HttpClient;
class UserDefaults;

// Makes the health area's long-lived objects, each handed what it works with,
// and owns them: product health over the given settings, transport and
// technical record, and the Help & Feedback window, whose sheets work over
// that product health and, for the "What went wrong" report, over the given
// facts, HTTP client and this root's work pool. The crash reporter and the
// technical record are given, not made: each is one per process (one set of
// crash handlers, installed before any root exists; one record file with its
// writer). Main thread. Going away drains the pool first, so no sheet's job
// outlives what it reads. The process keeps one (`makeProcess`), never
// destroyed: the window's views and the deliveries may be busy as it exits.
class HealthObjects {
public:
    struct Dependencies {
        UserDefaults& defaults;
        CrashReporter& crashReporter;
        BetaTelemetry& technicalRecord;
        std::shared_ptr<FeedbackTransport> transport; // product health's deliveries
        const HttpClient& http;                       // the report's connection check and upload
        // The report's facts for a context, gathered on the main thread.
        std::function<DiagnosticsFacts(const QString& context)> facts;
        QString storePath;      // empty: product health's default
        QString crashDirectory; // empty: product health's default
    };

    explicit HealthObjects(Dependencies dependencies);
    ~HealthObjects();
    HealthObjects(const HealthObjects&) = delete;
    HealthObjects& operator=(const HealthObjects&) = delete;

    ProductHealth& productHealth() { return *m_productHealth; }
    HelpWindow& helpWindow() { return *m_helpWindow; }
    HealthModule module();

    // Makes the process's objects over `dependencies` unless they exist
    // already, and returns them. Main thread.
    static HealthObjects& makeProcess(Dependencies dependencies);

private:
    Dependencies m_deps;
    std::unique_ptr<ProductHealth> m_productHealth;
    std::unique_ptr<HelpWindow> m_helpWindow;
    // The diagnostics sheets' report building, saving and sending: two
    // threads, so a slow connection check or upload never holds up a save.
    // Last, so that it drains before the sheets and what they read go.
    WorkPool m_sheetWork{2};
};

} // namespace qm
