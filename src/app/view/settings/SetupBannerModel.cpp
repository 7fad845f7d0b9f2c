// SPDX-License-Identifier: GPL-3.0-or-later
#include "SetupBannerModel.h"

#include "ConsentedInstall.h"
#include "ModelsPaneJobs.h"
#include "ModelsPaneStatus.h"
#include "core/CausedFailure.h"
#include "core/Localization.h"
#include "core/LocalizedDataSize.h"
#include "core/PlaceholderFormat.h"
#include "core/UserFacingErrorText.h"
#include "core/settings/AppSettings.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "ui/InterfaceLanguage.h"

#include <QPointer>
#include <QStringList>

namespace qm {

namespace {

using Phase = AdaptiveSetupController::Phase;

QString tierLabel(AdaptiveHardwareTier tier)
{
    switch (tier) {
    case AdaptiveHardwareTier::edge8: return localized(QStringLiteral("Efficient"));
    case AdaptiveHardwareTier::balanced16: return localized(QStringLiteral("Balanced"));
    case AdaptiveHardwareTier::performance24: return localized(QStringLiteral("Powerful"));
    case AdaptiveHardwareTier::pro32:
    case AdaptiveHardwareTier::studio48:
    case AdaptiveHardwareTier::max64: break;
    }
    return localized(QStringLiteral("Maximum"));
}

// The setup's failure in its cause's words where the cause is known (the
// host refusing the download is not a full disk), else the usual two.
QString failureSentence(const AdaptiveSetupController& adaptive)
{
    return failureTextOr(adaptive.failure(),
                         QStringLiteral("Setup could not finish. Check your connection and free disk space, then try "
                                        "again."));
}

QString pausedNote()
{
    return localized(QStringLiteral(
        "Installation paused. What was already downloaded is kept — press Install to continue."));
}

QString readyNote()
{
    return localized(QStringLiteral("Local engines are installed and ready."));
}

} // namespace

SetupBannerModel::SetupBannerModel(const ModelsPaneContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context)
{
    if (AdaptiveSetupController* adaptive = m_context.adaptive) {
        for (auto signal : {&AdaptiveSetupController::phaseChanged, &AdaptiveSetupController::progressChanged,
                            &AdaptiveSetupController::inventoryChanged, &AdaptiveSetupController::planChanged})
            connect(adaptive, signal, this, &SetupBannerModel::changed);
        connect(adaptive, &AdaptiveSetupController::installFinished, this, &SetupBannerModel::installEnded);
    }
    if (m_context.settings)
        connect(m_context.settings, &AppSettings::showModelNamesChanged, this, &SetupBannerModel::changed);
    InterfaceLanguage::followChanges(this, &SetupBannerModel::changed);
}

bool SetupBannerModel::showsModelNames() const
{
    return m_context.settings && m_context.settings->showModelNames();
}

QString SetupBannerModel::notice() const
{
    return m_context.adaptive ? m_context.adaptive->unsupportedNotice() : QString();
}

QString SetupBannerModel::introduction() const
{
    if (showsModelNames()) {
        return localized(QStringLiteral(
            "One place for every model. Auto picks the best engine this computer can run per job; the current "
            "catalog includes Nemotron for live Russian speech, GigaAM and Whisper for files, Qwen3-ASR, "
            "Supertonic 3, Qwen3-TTS, Qwen3.8 and Gemma 4. Each can be pinned and prepared here."));
    }
    return localized(QStringLiteral(
        "Quillmarsh automatically selects the strongest local capability this computer can run. Choose speed or "
        "quality here; technical model names stay hidden unless you turn them on below."));
}

SetupBannerModel::Form SetupBannerModel::form() const
{
    const AdaptiveSetupController* adaptive = m_context.adaptive;
    if (adaptive && adaptive->hardware() && adaptive->plan())
        return Form::Package;
    return failed() ? Form::Failure : Form::Checking;
}

QString SetupBannerModel::failureText() const
{
    return m_context.adaptive ? failureSentence(*m_context.adaptive) : QString();
}

QString SetupBannerModel::packageTitle() const
{
    if (form() != Form::Package)
        return {};
    const MacHardwareSnapshot& hardware = *m_context.adaptive->hardware();
    return formatPlaceholders(localized(QStringLiteral("%@ · %d GB · %@")),
                              {hardware.chipName, QString::number(hardware.physicalMemoryBytes >> 30),
                               tierLabel(m_context.adaptive->plan()->tier)});
}

bool SetupBannerModel::countsAsInstalled(const AdaptiveModelSpec& model) const
{
    return m_context.adaptive->hasVerifiedInventory()
           && m_context.adaptive->installedModelIDsAtLastScan().contains(model.id);
}

QString SetupBannerModel::packageDetail() const
{
    if (form() != Form::Package)
        return {};
    return showsModelNames() ? packageItems() : packageLeftToDownload();
}

// Every admitted model by name with its size, or "Installed".
QString SetupBannerModel::packageItems() const
{
    const AdaptiveSetupPlan& plan = *m_context.adaptive->plan();
    QStringList items;
    for (const AdaptiveModelDecision& decision : plan.admittedDecisions()) {
        const QString size = countsAsInstalled(decision.model) ? localized(QStringLiteral("Installed"))
                                                               : localizedDataSize(decision.model.downloadBytes);
        const bool standIn = plan.fallbackTextToSpeechModel
                             && plan.fallbackTextToSpeechModel->model.id == decision.model.id;
        items << (standIn ? formatPlaceholders(localized(QStringLiteral("%@ · %@ (stand-in voice)")),
                                               {decision.model.displayName, size})
                          : decision.model.displayName + QStringLiteral(" · ") + size);
    }
    return localized(QStringLiteral("Recommended package")) + QStringLiteral(": ") + items.join(QStringLiteral(" · "));
}

// What the admitted models not yet installed still download, in one figure.
QString SetupBannerModel::packageLeftToDownload() const
{
    qint64 bytes = 0;
    for (const AdaptiveModelDecision& decision : m_context.adaptive->plan()->admittedDecisions()) {
        if (!countsAsInstalled(decision.model))
            bytes += decision.model.downloadBytes;
    }
    // Ready only when something of the package runs and all of it is here.
    if (bytes < 1 && everyPartInstalled())
        return readyNote();
    if (bytes < 1)
        return localized(QStringLiteral("No part of the recommended package can run on this computer."));
    return localized(QStringLiteral("Recommended package")) + QStringLiteral(" · ") + localizedDataSize(bytes)
           + QLatin1Char(' ') + localized(QStringLiteral("left to download"));
}

bool SetupBannerModel::everyPartInstalled() const
{
    const std::vector<AdaptiveModelDecision> admitted = m_context.adaptive->plan()->admittedDecisions();
    return !admitted.empty() && std::ranges::all_of(admitted, [this](const AdaptiveModelDecision& decision) {
        return countsAsInstalled(decision.model);
    });
}

// The install ended on its ready note, yet the package is not all here: the
// user left parts out.
bool SetupBannerModel::leftOutParts() const
{
    return m_context.adaptive->phase() == Phase::installed && m_context.adaptive->plan()
           && m_context.adaptive->progressNote() == readyNote() && !everyPartInstalled();
}

// The finished install's own words, where they would not be true: a part it
// skipped is named with its reason, and parts left out are not "installed
// and ready"; a note that needs attention names the action this pane offers.
QString SetupBannerModel::installedText(const QString& shown) const
{
    QStringList skipped;
    const AdaptiveSetupControl::State state = m_context.adaptive->state();
    for (const AdaptiveSkippedPart& part : state.skippedAtLastInstall)
        skipped << part.sentence();
    if (!skipped.isEmpty())
        return skipped.join(u' ');
    if (shown == readyNote() && leftOutParts())
        return localized(QStringLiteral("The parts left out of the package are not installed. Each can be "
                                        "downloaded in its own section below."));
    if (!containsTechnicalDetail(shown))
        return shown;
    if (!needsAttention())
        return localized(QStringLiteral("The local capabilities selected for this computer are ready."));
    return showsMainButton()
               ? localized(QStringLiteral("Local capabilities need attention. Review this package before continuing."))
               : localized(QStringLiteral("Local capabilities need attention. Press Rescan to check them "
                                          "again."));
}

bool SetupBannerModel::canRescan() const
{
    if (!m_context.adaptive)
        return false;
    const Phase phase = m_context.adaptive->phase();
    return phase != Phase::scanning && phase != Phase::installing;
}

bool SetupBannerModel::showsCancel() const
{
    return m_context.adaptive && m_context.adaptive->phase() == Phase::installing;
}

bool SetupBannerModel::showsMainButton() const
{
    const AdaptiveSetupController* adaptive = m_context.adaptive;
    if (!adaptive)
        return false;
    const Phase phase = adaptive->phase();
    return phase != Phase::installing && phase != Phase::scanning && adaptive->isSetupRequired();
}

QString SetupBannerModel::mainButtonTitle() const
{
    const AdaptiveSetupController* adaptive = m_context.adaptive;
    if (!adaptive)
        return {};
    // An interrupted download of the speech model is resumed, not started again.
    if (adaptive->hasResumableSpeechDownload())
        return localized(QStringLiteral("Continue the install"));
    if (adaptive->pendingDownloadTotal() > 0)
        return localized(QStringLiteral("Install recommended package"));
    return localized(QStringLiteral("Use installed package"));
}

bool SetupBannerModel::showsStrip() const
{
    return form() == Form::Package && (showsProgress() || !m_context.adaptive->progressNote().isEmpty());
}

bool SetupBannerModel::showsProgress() const
{
    return showsCancel();
}

double SetupBannerModel::progressFraction() const
{
    return m_context.adaptive ? m_context.adaptive->progressFraction() : 0.0;
}

QString SetupBannerModel::percentText() const
{
    return m_context.adaptive ? QStringLiteral("%1 %").arg(m_context.adaptive->progressPercent()) : QString();
}

bool SetupBannerModel::failed() const
{
    return m_context.adaptive && m_context.adaptive->phase() == Phase::failed;
}

QString SetupBannerModel::statusText() const
{
    if (!m_context.adaptive)
        return {};
    const QString note = m_context.adaptive->progressNote();
    if (showsModelNames())
        return note;
    if (failed())
        return failureSentence(*m_context.adaptive);
    if (m_context.adaptive->phase() == Phase::installing)
        return localized(QStringLiteral("Quillmarsh is preparing the local capabilities selected for this computer."));
    if (note.isEmpty())
        return {};
    return installedText(localized(note));
}

bool SetupBannerModel::needsAttention() const
{
    if (!m_context.adaptive)
        return false;
    const QString note = m_context.adaptive->progressNote();
    if (note == pausedNote())
        return true;
    if (m_context.adaptive->phase() != Phase::installed || note.isEmpty())
        return false;
    if (!m_context.adaptive->state().skippedAtLastInstall.empty())
        return true;
    return note != readyNote() && note != localized(QStringLiteral("Your verified local model choices were preserved."));
}

StatusTones::QuillmarshStatusTone SetupBannerModel::statusTone() const
{
    if (failed())
        return QuillmarshStatusTone::Danger;
    if (needsAttention())
        return QuillmarshStatusTone::Warning;
    // Parts left out are no success to show, nor a fault.
    if (m_context.adaptive && m_context.adaptive->phase() == Phase::installed)
        return leftOutParts() ? QuillmarshStatusTone::Information : QuillmarshStatusTone::Success;
    return QuillmarshStatusTone::Information;
}

void SetupBannerModel::rescan()
{
    if (m_context.status)
        m_context.status->rescanAndRefresh();
    else if (m_context.adaptive)
        m_context.adaptive->rescan();
}

void SetupBannerModel::install()
{
    if (!m_context.adaptive)
        return;
    m_awaitingInstall = true;
    startConsentedInstall(*m_context.adaptive);
}

void SetupBannerModel::cancelInstall()
{
    if (m_context.adaptive)
        m_context.adaptive->cancelInstall();
}

// The end of an install this banner started: a finished install is scanned
// again so the pane judges the new files, and every status is derived anew
// whatever the outcome.
void SetupBannerModel::installEnded()
{
    if (!m_awaitingInstall)
        return;
    m_awaitingInstall = false;
    const auto refresh = [jobs = QPointer<ModelsPaneJobs>(m_context.jobs)] {
        if (jobs)
            jobs->bumpRefreshTick();
    };
    if (m_context.adaptive->phase() != Phase::installed || !m_context.adaptive->rescan([refresh](bool) { refresh(); }))
        refresh();
}

} // namespace qm
