// SPDX-License-Identifier: GPL-3.0-or-later
#include "PackageStepModel.h"

#include "core/CausedFailure.h"
#include "core/Localization.h"
#include "core/LocalizedDataSize.h"
#include "core/QuillmarshLog.h"
#include "core/PlaceholderFormat.h"
#include "core/roles/HelpWindowControl.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "models/adaptive/AdaptiveModelAdmission.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "ui/InterfaceLanguage.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

using Phase = AdaptiveSetupController::Phase;

Phase phaseOf(const AdaptiveSetupController* adaptive)
{
    return adaptive ? adaptive->phase() : Phase::idle;
}

} // namespace

PackageStepModel::PackageStepModel(OnboardingContext context, QObject* parent)
    : QObject(parent), m_context(context), m_contents(context)
{
    InterfaceLanguage::followChanges(this, &PackageStepModel::changed);
    connect(&m_contents, &PackageContentsModel::changed, this, &PackageStepModel::changed);
    if (AdaptiveSetupController* adaptive = m_context.adaptive) {
        connect(adaptive, &AdaptiveSetupController::progressChanged, this, &PackageStepModel::changed);
        // A new choice of parts after a failure is a new package: the failure
        // card gives way to it, until the setup fails again.
        connect(adaptive, &AdaptiveSetupController::declinedRolesChanged, this, [this] {
            m_failureSetAside = phaseOf(m_context.adaptive) == Phase::failed;
            emit changed();
        });
        connect(adaptive, &AdaptiveSetupController::phaseChanged, this, [this] { m_failureSetAside = false; });
    }
    if (AppSettings* settings = m_context.settings)
        connect(settings, &AppSettings::objectWillChange, this, &PackageStepModel::changed);
    connect(this, &PackageStepModel::changed, this, &PackageStepModel::logProposal);
    connect(this, &PackageStepModel::changed, this, &PackageStepModel::logEndState);
}

// The end state the step shows, once for each change, for the scripts that
// walk the flow: "ready", "partly installed" (with the skipped parts'
// causes) or "nothing installed".
void PackageStepModel::logEndState()
{
    QString end;
    if (shownPhase() == Phase::installed) {
        end = nothingSelected() ? QStringLiteral("nothing installed") : QStringLiteral("ready");
        for (const AdaptiveSkippedPart& part : skippedParts())
            end = QStringLiteral("partly installed, voice skipped: ")
                  + (part.cause == AdaptiveSkippedPart::Cause::termsNotAccepted ? QStringLiteral("licence")
                                                                                 : QStringLiteral("failure"));
    }
    if (end == m_loggedEnd)
        return;
    m_loggedEnd = end;
    if (!end.isEmpty())
        QuillmarshLog::app.info(QStringLiteral("Package step ends: ") + end);
}

void PackageStepModel::logProposal()
{
    if (!hasSummary())
        return;
    const qint64 bytes = selectedBytes();
    if (m_loggedBytes == bytes)
        return;
    m_loggedBytes = bytes;
    if (bytes == 0)
        QuillmarshLog::app.info(QStringLiteral("Package proposes no download"));
    else
        QuillmarshLog::app.info(QStringLiteral("Package proposes a download of %1 bytes").arg(bytes));
}

AdaptiveSetupControl::Phase PackageStepModel::shownPhase() const
{
    const Phase phase = phaseOf(m_context.adaptive);
    return phase == Phase::failed && m_failureSetAside ? Phase::ready : phase;
}

std::vector<AdaptiveSkippedPart> PackageStepModel::skippedParts() const
{
    return m_context.adaptive ? m_context.adaptive->state().skippedAtLastInstall : std::vector<AdaptiveSkippedPart>{};
}

QString PackageStepModel::skippedText() const
{
    QStringList sentences;
    for (const AdaptiveSkippedPart& part : skippedParts())
        sentences << part.sentence();
    return sentences.join(u' ');
}

bool PackageStepModel::nothingSelected() const
{
    const QList<PackageContentsRow>& rows = m_contents.rows();
    return !rows.isEmpty() && std::ranges::none_of(rows, &PackageContentsRow::included);
}

bool PackageStepModel::hasSummary() const
{
    return m_context.adaptive && m_context.adaptive->hardware() && m_context.adaptive->plan();
}

QStringList PackageStepModel::tileLabels() const
{
    return {localized(QStringLiteral("Computer")).toUpper(), localized(QStringLiteral("Memory")).toUpper(),
            localized(QStringLiteral("Free disk")).toUpper()};
}

QString PackageStepModel::memoryText(quint64 bytes)
{
    return localizedMemorySize(bytes);
}

QStringList PackageStepModel::tileValues() const
{
    if (!hasSummary())
        return {QString(), QString(), QString()};
    const MacHardwareSnapshot& hardware = *m_context.adaptive->hardware();
    return {hardware.chipName, memoryText(hardware.physicalMemoryBytes), localizedDataSize(hardware.freeDiskBytes)};
}

qint64 PackageStepModel::selectedBytes() const
{
    return m_context.adaptive ? m_context.adaptive->selectedDownloadTotal() : 0;
}

std::optional<AdaptivePlanDiskAdmission> PackageStepModel::diskFigures() const
{
    const AdaptiveSetupController* adaptive = m_context.adaptive;
    if (!adaptive || !adaptive->plan())
        return std::nullopt;
    if (std::optional<AdaptivePlanDiskAdmission> pending = adaptive->selectedDiskAdmission())
        return pending;
    return adaptive->plan()->diskAdmission;
}

bool PackageStepModel::isShort() const
{
    const std::optional<AdaptivePlanDiskAdmission> figures = diskFigures();
    return figures && !figures->fits();
}

QString PackageStepModel::downloadText() const
{
    const std::optional<AdaptivePlanDiskAdmission> figures = diskFigures();
    if (!figures)
        return {};
    if (nothingSelected())
        return localized(QStringLiteral("Nothing is selected, so nothing will be downloaded. Parts can be added later "
                                        "in Models & Quality."));
    if (selectedBytes() == 0)
        return localized(
            QStringLiteral("Everything selected is already verified on this computer. Nothing will be downloaded."));
    // The free space stands once, in its tile; the card says what the
    // download needs and why that is more than its size: the headroom every
    // disk check keeps free beyond the files.
    return formatPlaceholders(localized(QStringLiteral("Total download %@ · needs %@ free: the download and %@ kept "
                                                       "free for working files")),
                              {localizedDataSize(selectedBytes()), localizedDataSize(figures->requiredFreeDiskBytes),
                               localizedDataSize(diskHeadroomBytes)});
}

QString PackageStepModel::shortageText() const
{
    if (!isShort())
        return {};
    const AdaptivePlanDiskAdmission figures = *diskFigures();
    const qint64 missing = std::max<qint64>(figures.requiredFreeDiskBytes - figures.availableFreeDiskBytes, 0);
    return formatPlaceholders(localized(QStringLiteral("Not enough free space: free up about %@ more, then check this "
                                                       "computer again. Nothing is downloaded until it fits.")),
                              {localizedDataSize(missing)});
}

bool PackageStepModel::recheckEnabled() const
{
    return m_contents.switchesEnabled();
}

QString PackageStepModel::status() const
{
    switch (shownPhase()) {
    case Phase::scanning: return QStringLiteral("scanning");
    case Phase::installing: return QStringLiteral("installing");
    case Phase::installed: return QStringLiteral("installed");
    case Phase::failed: return QStringLiteral("failed");
    case Phase::idle:
    case Phase::ready: break;
    }
    return QStringLiteral("package");
}

QString PackageStepModel::statusTitle() const
{
    switch (shownPhase()) {
    case Phase::installing:
        if (selectedBytes() != 0)
            return localized(QStringLiteral("Installing local engines…"));
        return nothingSelected() ? localized(QStringLiteral("Finishing setup…"))
                                 : localized(QStringLiteral("Applying installed package…"));
    case Phase::installed:
        if (nothingSelected())
            return localized(QStringLiteral("Nothing installed"));
        // A selected part left out makes the package ready only in part.
        return skippedParts().empty() ? localized(QStringLiteral("Local package ready"))
                                      : localized(QStringLiteral("Local package partly installed"));
    default: return {};
    }
}

QString PackageStepModel::statusText() const
{
    const bool technical = m_context.settings && m_context.settings->showModelNames();
    const AdaptiveSetupController* adaptive = m_context.adaptive;
    switch (shownPhase()) {
    case Phase::scanning: return localized(QStringLiteral("Checking this computer…"));
    case Phase::installing:
        if (technical)
            return adaptive->progressNote();
        if (selectedBytes() != 0)
            return localized(QStringLiteral("Downloading and verifying local files"));
        return nothingSelected() ? localized(QStringLiteral("Nothing will be downloaded."))
                                 : localized(QStringLiteral("Applying and checking installed local files"));
    case Phase::installed:
        if (technical)
            return adaptive->progressNote();
        if (nothingSelected())
            return localized(QStringLiteral("Nothing was selected. Parts can be added later in Models & Quality."));
        if (const QString skipped = skippedText(); !skipped.isEmpty())
            return skipped;
        return localized(QStringLiteral("The local capabilities selected for this computer are ready."));
    case Phase::failed:
        if (technical)
            return adaptive->failureMessage();
        // Keeping downloads nothing: its failure says what cannot run here,
        // never the connection and the disk.
        if (m_keepFailed)
            return localized(adaptive->failureMessage());
        // A known cause (no connection) is named; otherwise the usual ones.
        return failureTextOr(adaptive->failure(), QStringLiteral("Setup could not finish. Check your connection and "
                                                                 "free disk space, then try again."));
    case Phase::idle:
    case Phase::ready: break;
    }
    return localized(QStringLiteral("One local package, selected for this computer. No subscription or cloud AI is "
                                    "required after installation."));
}

bool PackageStepModel::showsPercentage() const
{
    return selectedBytes() >= 1;
}

QString PackageStepModel::percentText(double fraction)
{
    // Not looked up: a number and a sign read the same in every language.
    return QString::number(std::lround(fraction * 100.0)) + QStringLiteral(" %");
}

QString PackageStepModel::percentText() const
{
    return percentText(progressFraction());
}

double PackageStepModel::progressFraction() const
{
    return m_context.adaptive ? m_context.adaptive->progressFraction() : 0.0;
}

QString PackageStepModel::progressAccessibleValue() const
{
    return showsPercentage() ? percentText() : localized(QStringLiteral("No network download"));
}

QString PackageStepModel::partialDownloadNotice() const
{
    if (!m_context.adaptive || !m_context.adaptive->hasResumableSpeechDownload())
        return {};
    return localized(QStringLiteral("Part of this package is already downloaded. Install continues where it "
                                    "stopped — nothing is downloaded twice."));
}

QString PackageStepModel::footnote() const
{
    const Phase phase = shownPhase();
    if (phase == Phase::installing || phase == Phase::installed)
        return {};
    if (selectedBytes() != 0)
        return localized(QStringLiteral(
            "Finish this setup before using Quillmarsh. No files are downloaded until you press Install."));
    if (nothingSelected())
        return localized(QStringLiteral("Finish this setup before using Quillmarsh. Nothing is selected, so nothing "
                                        "is downloaded or installed."));
    return localized(QStringLiteral("Finish this setup before using Quillmarsh. Press Use installed package to verify "
                                    "and apply what is already on this computer — no network download is needed."));
}

bool PackageStepModel::showsKeep() const
{
    return m_context.settings && SettingsKeys::onboardingDone.read(m_context.settings->userDefaults());
}

bool PackageStepModel::keepEnabled() const
{
    return m_context.adaptive && shownPhase() != Phase::scanning;
}

QString PackageStepModel::mainTitle() const
{
    if (m_context.adaptive && m_context.adaptive->hasResumableSpeechDownload())
        return localized(QStringLiteral("Continue the install"));
    if (selectedBytes() != 0)
        return localized(QStringLiteral("Install recommended package"));
    // Nothing is selected: there is no package to use, only the setup to end.
    if (nothingSelected())
        return localized(QStringLiteral("Continue without downloads"));
    return localized(QStringLiteral("Use installed package"));
}

bool PackageStepModel::showsTryAgain() const
{
    // "Try again" after a verified scan starts the install, as the main
    // button below it does: one button for one action. Before such a scan it
    // checks this computer first, which the main button does not; and it
    // stands in for a main button the disk figures hold back.
    return !m_context.adaptive || !m_context.adaptive->hasVerifiedInventory() || !mainEnabled();
}

bool PackageStepModel::mainEnabled() const
{
    // The same figure as the card: leaving a part out can make the package fit.
    const std::optional<AdaptivePlanDiskAdmission> figures = diskFigures();
    return figures && figures->fits() && shownPhase() != Phase::scanning;
}

QString PackageStepModel::cancelTitle() const
{
    return selectedBytes() != 0 ? localized(QStringLiteral("Cancel download"))
                                : localized(QStringLiteral("Cancel setup"));
}

void PackageStepModel::startInstall()
{
    AdaptiveSetupController* adaptive = m_context.adaptive;
    if (!adaptive)
        return;
    m_keepFailed = false;
    if (adaptive->phase() != Phase::installing)
        adaptive->grantInstallConsent(false);
    adaptive->install();
}

void PackageStepModel::keepCurrentModels()
{
    if (!m_context.adaptive || !keepEnabled())
        return;
    m_context.adaptive->keepCurrentSettings();
    m_keepFailed = m_context.adaptive->phase() == Phase::failed;
    emit changed();
}

void PackageStepModel::checkAgain()
{
    if (!m_context.adaptive || !recheckEnabled())
        return;
    m_keepFailed = false;
    m_context.adaptive->rescan();
}

void PackageStepModel::tryAgain()
{
    if (!m_context.adaptive)
        return;
    // Installing on an inventory no scan has verified would judge stale files.
    m_keepFailed = false;
    if (!m_context.adaptive->hasVerifiedInventory())
        m_context.adaptive->rescan();
    else
        startInstall();
}

void PackageStepModel::cancelInstall()
{
    if (m_context.adaptive)
        m_context.adaptive->cancelInstall();
}

void PackageStepModel::showDiagnostics()
{
    // The report names the setup's phase with its failure message and the
    // recent events, so it shows exactly what failed.
    if (m_context.helpWindow)
        m_context.helpWindow->openDiagnostics(QStringLiteral("onboarding install"));
}

bool PackageStepModel::showsContactSupport() const
{
    if (!m_context.helpWindow)
        return false;
    // A failure of no known cause may need support; a known one says what mends it.
    return !m_context.adaptive || failureActionsOf(m_context.adaptive->failure()).contactSupport;
}

void PackageStepModel::contactSupport()
{
    if (m_context.helpWindow)
        m_context.helpWindow->open(FeedbackContext::onboarding);
}

} // namespace qm
