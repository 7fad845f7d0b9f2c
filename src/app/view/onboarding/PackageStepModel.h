// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OnboardingContext.h"
#include "PackageContentsModel.h"
#include "core/roles/AdaptiveSetupControl.h"
#include "models/adaptive/AdaptiveSkippedPart.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

struct AdaptivePlanDiskAdmission;

// The package step: what the scan found on this computer, what the package
// downloads and whether it fits on the disk, its contents, the state of the
// setup (scanning, installing with its percentage, installed, failed) and the
// actions that install, keep the current models, check again, try again and
// cancel. Everything is read from the setup controller, which does the work;
// the step keeps no state of its own.
class PackageStepModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the onboarding model")
    Q_PROPERTY(PackageContentsModel* contents READ contents CONSTANT)
    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY changed)
    Q_PROPERTY(QStringList tileLabels READ tileLabels NOTIFY changed)
    Q_PROPERTY(QStringList tileValues READ tileValues NOTIFY changed)
    Q_PROPERTY(bool isShort READ isShort NOTIFY changed)
    Q_PROPERTY(QString downloadText READ downloadText NOTIFY changed)
    Q_PROPERTY(QString shortageText READ shortageText NOTIFY changed)
    Q_PROPERTY(bool recheckEnabled READ recheckEnabled NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool showsPercentage READ showsPercentage NOTIFY changed)
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
    Q_PROPERTY(double progressFraction READ progressFraction NOTIFY changed)
    Q_PROPERTY(QString progressAccessibleValue READ progressAccessibleValue NOTIFY changed)
    Q_PROPERTY(bool showsTryAgain READ showsTryAgain NOTIFY changed)
    Q_PROPERTY(bool showsContactSupport READ showsContactSupport NOTIFY changed)
    Q_PROPERTY(bool showsDiagnostics READ showsDiagnostics CONSTANT)
    Q_PROPERTY(QString partialDownloadNotice READ partialDownloadNotice NOTIFY changed)
    Q_PROPERTY(QString footnote READ footnote NOTIFY changed)
    Q_PROPERTY(bool showsKeep READ showsKeep NOTIFY changed)
    Q_PROPERTY(bool keepEnabled READ keepEnabled NOTIFY changed)
    Q_PROPERTY(QString mainTitle READ mainTitle NOTIFY changed)
    Q_PROPERTY(bool mainEnabled READ mainEnabled NOTIFY changed)
    Q_PROPERTY(QString cancelTitle READ cancelTitle NOTIFY changed)
public:
    explicit PackageStepModel(OnboardingContext context, QObject* parent = nullptr);

    PackageContentsModel* contents() { return &m_contents; }

    // Both the hardware and the plan are known.
    bool hasSummary() const;
    // "COMPUTER", "MEMORY", "FREE DISK" and their values.
    QStringList tileLabels() const;
    QStringList tileValues() const;
    // Whole GiB of memory, the remainder dropped, followed by " GB".
    static QString memoryText(quint64 bytes);

    // The one disk figure of the card and the main button: what the parts the
    // user keeps need, against the free space; the plan's own figure before
    // the scan has produced one.
    std::optional<AdaptivePlanDiskAdmission> diskFigures() const;
    bool isShort() const;
    QString downloadText() const;
    QString shortageText() const;
    bool recheckEnabled() const;

    // "package", "scanning", "installing", "installed" or "failed".
    QString status() const;
    QString statusTitle() const;
    QString statusText() const;
    // Something is downloaded, so the install shows its percentage and bar.
    bool showsPercentage() const;
    QString percentText() const;
    // The fraction as a whole percentage, halves away from zero: 0.125 is "13 %".
    static QString percentText(double fraction);
    double progressFraction() const;
    QString progressAccessibleValue() const;
    // "Try again" of a failed install, unless the main button does the same.
    bool showsTryAgain() const;
    // "Contact support" after a failed install, except for a failure of a
    // known cause, which the user mends as its sentence says (no connection).
    bool showsContactSupport() const;
    // "What went wrong?" of a failed install: the diagnostics report of the
    // failed setup, in the help window; none without one.
    bool showsDiagnostics() const { return m_context.helpWindow != nullptr; }

    QString partialDownloadNotice() const;
    QString footnote() const;
    bool showsKeep() const;
    bool keepEnabled() const;
    QString mainTitle() const;
    bool mainEnabled() const;
    QString cancelTitle() const;

    // The main button (also "Try again" once the inventory is verified).
    Q_INVOKABLE void startInstall();
    Q_INVOKABLE void keepCurrentModels();
    Q_INVOKABLE void checkAgain();
    Q_INVOKABLE void tryAgain();
    Q_INVOKABLE void cancelInstall();
    Q_INVOKABLE void contactSupport();
    Q_INVOKABLE void showDiagnostics();

signals:
    void changed();

private:
    qint64 selectedBytes() const;
    // The setup's phase as the step shows it: a failure set aside by a new
    // choice of parts shows the package again.
    AdaptiveSetupControl::Phase shownPhase() const;
    // Every part of the package is left out (or cannot be installed).
    bool nothingSelected() const;
    // The parts the last install skipped though they were selected, and the
    // sentence that names each with its reason; empty when none was.
    std::vector<AdaptiveSkippedPart> skippedParts() const;
    QString skippedText() const;
    // Logs what the package downloads whenever that changes, for the scripts
    // that walk the flow.
    void logProposal();
    void logEndState();

    OnboardingContext m_context;
    PackageContentsModel m_contents;
    std::optional<qint64> m_loggedBytes;
    QString m_loggedEnd;
    // The last failure is that of "Keep my current models", which downloads nothing.
    bool m_keepFailed = false;
    bool m_failureSetAside = false;
};

} // namespace qm
