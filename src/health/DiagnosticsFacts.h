// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qm {

// What the diagnostics report says about this computer and the application,
// gathered on the main thread from the setup, the engines, the settings and
// the technical record; the report itself is built from it on a worker.
struct DiagnosticsFacts {
    struct Hardware {
        QString chipName;
        QString architecture; // "arm64", "x86_64" or "unknown"
        quint64 physicalMemoryBytes = 0;
        qint64 freeDiskBytes = 0;
    };
    struct Plan {
        QString speech;
        QString languageModel;
        std::optional<QString> voice;
        QStringList declinedRoles; // raw names
    };

    // Facts that read the disk are asked for on the worker that builds the
    // report; each may be empty (no hardware, false, "not installed").
    std::function<std::optional<Hardware>()> scanHardware; // when `hardware` is none
    std::function<bool()> speechModelComplete;
    std::function<QString()> voiceEngine; // "not installed", "installed" or "installed, not verified"

    QString version;       // empty when the package has none
    QString build;
    QString context;       // who opened the report ("settings", ...)
    std::optional<Hardware> hardware;
    QString systemVersion; // the system's own version text
    QString region;        // empty when the locale has none
    QString preferredLanguage;
    QString appLanguage;   // the raw "ui.language"
    QString setupPhase;    // "idle", ..., "failed — <message>"
    QString setupProgressNote;
    std::optional<Plan> plan;
    bool speechServiceRegistered = false;
    bool speechReady = false;
    QString speechNote;
    QString ttsEngine;
    QString recentEvents;  // the technical record's last 120 events
    QString logFile;       // the active log file
    QString homeFolder;
};

} // namespace qm
