// SPDX-License-Identifier: GPL-3.0-or-later
#include "PackageContentsModel.h"

#include "core/Localization.h"
#include "core/LocalizedDataSize.h"
#include "core/PlaceholderFormat.h"
#include "core/settings/AppSettings.h"
#include "models/adaptive/AdaptiveEngineAvailability.h"
#include "models/adaptive/AdaptiveModelAdmission.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "speech/voice/SupertonicTermsNotAccepted.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

namespace {

using Phase = AdaptiveSetupController::Phase;

bool isSupertonic(const std::optional<AdaptiveModelDecision>& decision)
{
    return decision && decision->model.id == AdaptiveModelID::supertonic3;
}

// Whether some voice of the catalog would be in this plan if this build could
// run it: the computer admits it, engines aside, and it fits on the disk with
// the plan's other parts. Then only the build keeps the voice out.
bool voiceFitsButIsNotReleased(const AdaptiveSetupPlan& plan, const MacHardwareSnapshot& hardware,
                               const AdaptiveModelIDs& installed)
{
    const AllEnginesAvailable anyEngine;
    for (const AdaptiveModelSpec& spec : AdaptiveModelSpec::catalog()) {
        if (spec.role != AdaptiveModelRole::textToSpeech)
            continue;
        const AdaptiveModelDecision voice{spec, admitModel(spec, hardware, installed.contains(spec.id), anyEngine)};
        if (voice.isAdmitted()
            && planDiskAdmission({plan.whisperModel, plan.languageModel, voice}, hardware, installed).fits())
            return true;
    }
    return false;
}

} // namespace

PackageContentsModel::PackageContentsModel(OnboardingContext context, QObject* parent)
    : QAbstractListModel(parent), m_context(context)
{
    InterfaceLanguage::followChanges(this, &PackageContentsModel::rebuild);
    if (AdaptiveSetupController* adaptive = m_context.adaptive) {
        for (auto signal : {&AdaptiveSetupController::planChanged, &AdaptiveSetupController::phaseChanged,
                            &AdaptiveSetupController::inventoryChanged, &AdaptiveSetupController::declinedRolesChanged})
            connect(adaptive, signal, this, &PackageContentsModel::rebuild);
    }
    if (AppSettings* settings = m_context.settings) {
        connect(settings, &AppSettings::showModelNamesChanged, this, &PackageContentsModel::rebuild);
        connect(settings, &AppSettings::supertonicTermsAcceptedVersionChanged, this, &PackageContentsModel::rebuild);
    }
    rebuild();
}

int PackageContentsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PackageContentsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PackageContentsRow& row = m_rows.at(index.row());
    switch (role) {
    case TitleRole: return row.title;
    case DescriptionRole: return row.description;
    case SymbolRole: return row.symbol;
    case ModelLineRole: return row.modelLine;
    case ProblemRole: return row.problem;
    case StatusKindRole: return row.statusKind;
    case StatusTextRole: return row.statusText;
    case HasSwitchRole: return row.hasSwitch;
    case IncludedRole: return row.included;
    case SwitchCaptionRole:
        return row.included ? localized(QStringLiteral("Selected")) : localized(QStringLiteral("skipped"));
    case SwitchHelpRole:
        return row.included ? localized(QStringLiteral("Do not install this part"))
                            : localized(QStringLiteral("Install this part too"));
    default: return {};
    }
}

QHash<int, QByteArray> PackageContentsModel::roleNames() const
{
    return {{TitleRole, "title"},           {DescriptionRole, "detail"},         {SymbolRole, "symbol"},
            {ModelLineRole, "modelLine"},   {ProblemRole, "problem"},            {StatusKindRole, "statusKind"},
            {StatusTextRole, "statusText"}, {HasSwitchRole, "hasSwitch"},        {IncludedRole, "included"},
            {SwitchCaptionRole, "switchCaption"}, {SwitchHelpRole, "switchHelp"}};
}

bool PackageContentsModel::isDeclined(int role) const
{
    return m_context.adaptive && m_context.adaptive->declinedRoles().contains(AdaptiveModelRole(role));
}

bool PackageContentsModel::skippedByLastInstall(AdaptiveModelRole role) const
{
    const AdaptiveSetupController* adaptive = m_context.adaptive;
    return adaptive && adaptive->phase() == Phase::installed
           && std::ranges::any_of(adaptive->skippedAtLastInstall(),
                                  [role](const AdaptiveSkippedPart& part) { return part.role == role; });
}

const AdaptiveSetupPlan* PackageContentsModel::planWithKeptVoice() const
{
    const AdaptiveSetupController* adaptive = m_context.adaptive;
    if (!adaptive || !adaptive->plan() || !adaptive->plan()->textToSpeechModel
        || isDeclined(int(AdaptiveModelRole::textToSpeech)))
        return nullptr;
    return &*adaptive->plan();
}

QString PackageContentsModel::problemText(const AdaptiveAdmissionFailure& failure)
{
    // The free space stands once on the step, in its tile: a part the disk
    // cannot hold says what it needs, in the same units as the tile.
    if (failure.kind == AdaptiveAdmissionFailure::Kind::insufficientDisk)
        return formatPlaceholders(localized(QStringLiteral("Needs %@ of free disk space, more than this computer has")),
                                  {localizedDataSize(failure.requiredBytes)});
    return AdaptiveAdmissionFailure::message(failure);
}

PackageContentsRow PackageContentsModel::makeRow(const AdaptiveModelDecision& decision, const QString& title,
                                                 const QString& description, const QString& symbol,
                                                 bool optional) const
{
    const AdaptiveSetupController& adaptive = *m_context.adaptive;
    const bool technical = m_context.settings && m_context.settings->showModelNames();
    PackageContentsRow row;
    row.title = title;
    row.description = description;
    row.role = int(decision.model.role);
    row.modelLine = technical ? decision.model.displayName : subtitle(decision.model.id);
    if (!decision.isAdmitted()) {
        // A model that does not fit is shown, never hidden, and cannot be switched.
        row.symbol = QStringLiteral("exclamationmark.triangle.fill");
        row.problem = problemText(decision.admission.failures.front());
        row.statusKind = QStringLiteral("problem");
        row.statusText = localized(QStringLiteral("Not installed on this computer"));
        return row;
    }
    row.symbol = symbol;
    row.hasSwitch = optional;
    row.included = !(optional && isDeclined(row.role));
    if (!row.included) {
        // The switch's caption already says "skipped": the size's place stays empty.
        row.statusKind = QStringLiteral("skipped");
    } else if (skippedByLastInstall(decision.model.role)) {
        // Selected, but the install left it out: no size to promise.
        row.statusKind = QStringLiteral("skipped");
        row.statusText = localized(QStringLiteral("Not installed"));
    } else if (adaptive.isVerifiedInstalled(decision.model.id)) {
        row.statusKind = QStringLiteral("installed");
        row.statusText = localized(QStringLiteral("Installed"));
    } else {
        row.statusKind = QStringLiteral("size");
        row.statusText = localizedDataSize(decision.model.downloadBytes);
    }
    return row;
}

void PackageContentsModel::rebuild()
{
    QList<PackageContentsRow> rows;
    const AdaptiveSetupController* adaptive = m_context.adaptive;
    if (adaptive && adaptive->plan()) {
        const AdaptiveSetupPlan& plan = *adaptive->plan();
        rows.append(makeRow(plan.whisperModel, localized(QStringLiteral("Speech recognition")),
                            localized(QStringLiteral("Turns audio and video into text — the core of Quillmarsh")),
                            QStringLiteral("waveform"), adaptive->canDeclineSpeech()));
        rows.append(makeRow(plan.languageModel, localized(QStringLiteral("Local AI assistant")),
                            localized(QStringLiteral("Answers, summaries and document translation, all on this computer")),
                            QStringLiteral("sparkles"), true));
        if (plan.textToSpeechModel) {
            rows.append(makeRow(*plan.textToSpeechModel, localized(QStringLiteral("Read-aloud voice")),
                                localized(QStringLiteral("Reads answers and transcripts in a natural voice")),
                                QStringLiteral("speaker.wave.2.fill"), true));
            if (plan.fallbackTextToSpeechModel && !isDeclined(int(AdaptiveModelRole::textToSpeech)))
                rows.append(makeRow(*plan.fallbackTextToSpeechModel, localized(QStringLiteral("Stand-in voice")), {},
                                    QStringLiteral("speaker.wave.1"), false));
        }
    }
    if (sameRowsOfOtherState(rows)) {
        // A switch turned or a status that moved keeps the delegates, so the
        // switch the keyboard is on keeps its focus and Tab goes on from it.
        m_rows = rows;
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
    } else if (rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    emit changed();
}

bool PackageContentsModel::sameRowsOfOtherState(const QList<PackageContentsRow>& rows) const
{
    if (rows.isEmpty() || rows == m_rows || rows.size() != m_rows.size())
        return false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).role != m_rows.at(i).role || rows.at(i).title != m_rows.at(i).title)
            return false;
    }
    return true;
}

void PackageContentsModel::setIncluded(int row, bool included)
{
    if (!m_context.adaptive || row < 0 || row >= m_rows.size() || !m_rows.at(row).hasSwitch || !switchesEnabled())
        return;
    m_context.adaptive->setRoleDeclined(AdaptiveModelRole(m_rows.at(row).role), !included);
}

bool PackageContentsModel::switchesEnabled() const
{
    if (!m_context.adaptive)
        return false;
    const Phase phase = m_context.adaptive->phase();
    return phase != Phase::scanning && phase != Phase::installing;
}

QString PackageContentsModel::noVoiceNotice() const
{
    const AdaptiveSetupController* adaptive = m_context.adaptive;
    if (!adaptive || !adaptive->plan() || adaptive->plan()->textToSpeechModel)
        return {};
    // Neither space nor the computer is to blame when a voice would fit: the
    // notice must not send the user to free up space that is already free.
    if (adaptive->hardware()
        && voiceFitsButIsNotReleased(*adaptive->plan(), *adaptive->hardware(), adaptive->installedModelIDsAtLastScan()))
        return localized(QStringLiteral("No voice pack is released for this build, so this package has no local "
                                        "voice. Read-aloud uses the system voice."));
    return localized(QStringLiteral(
        "No local voice in this package — it does not fit this computer's free space or capabilities. Read-aloud "
        "uses the system voice; free up space and check this computer again to add it."));
}

QString PackageContentsModel::studioVoiceNote() const
{
    const AdaptiveSetupPlan* plan = planWithKeptVoice();
    if (!plan)
        return {};
    const AdaptiveModelSpec& voice = plan->textToSpeechModel->model;
    if (voice.runtime != AdaptiveModelRuntime::mlxAudioSidecar)
        return {};
    if (m_context.adaptive->isVerifiedInstalled(voice.id))
        return localized(QStringLiteral(
            "The studio voice and its local engine are already verified on this computer. Nothing will be downloaded."));
    return localized(QStringLiteral("The best voice Quillmarsh has. Its local engine is already set up on this "
                                    "computer, so only the voice itself is downloaded."));
}

bool PackageContentsModel::showsLicenceNotice() const
{
    const AdaptiveSetupPlan* plan = planWithKeptVoice();
    return plan && (isSupertonic(plan->textToSpeechModel) || isSupertonic(plan->fallbackTextToSpeechModel));
}

bool PackageContentsModel::licenceAccepted() const
{
    return m_context.settings
        && SupertonicTermsNotAccepted::isAccepted(m_context.settings->supertonicTermsAcceptedVersion());
}

QString PackageContentsModel::licenceText() const
{
    if (!licenceAccepted())
        return localized(QStringLiteral("The voice needs a one-time licence acceptance; otherwise the package "
                                        "installs without it and the system voice is used."));
    if (m_context.settings->showModelNames())
        return localized(QStringLiteral("Voice licence accepted (OpenRAIL-M)."));
    return localized(QStringLiteral("Voice licence accepted."));
}

QString PackageContentsModel::licenceButtonTitle() const
{
    return licenceAccepted() ? QString() : localized(QStringLiteral("Read & accept…"));
}

} // namespace qm
