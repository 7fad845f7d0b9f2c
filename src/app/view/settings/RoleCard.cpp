// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoleCard.h"

#include "core/Localization.h"
#include "core/LocalizedDataSize.h"
#include "core/PlaceholderFormat.h"

#include <QStringList>

namespace qm {

namespace {

using Phase = AdaptiveSetupController::Phase;

// The first source that has something to say wins: a measured download, then the job's note, then
// a generic text. A download without a fraction counts as nothing to show and falls through to the
// other two.
QString busyLine(const RoleCardInputs& inputs)
{
    if (inputs.download && inputs.download->fraction) {
        // The cast truncates, so 0.996 shows as 99 and 100 appears only once the fraction reaches
        // 1.
        const int percent = static_cast<int>(*inputs.download->fraction * 100);
        if (inputs.showModelNames)
            return inputs.download->displayName + u" · "_qs + QString::number(percent) + u'%';
        return formatPlaceholders(localized("Preparing local capability · %d%%"), {QString::number(percent)});
    }
    // The note is shown only with model names switched on; otherwise it is dropped and the generic
    // text stands.
    if (inputs.showModelNames && !inputs.note.isEmpty())
        return inputs.note;
    return localized("Preparing…");
}

// Called for a status with needsSpeechPack set. The switch is tested first, so a switched-off
// server hides how far the runtime and the model have come.
QString speechPackLine(const RoleStatus& status, const RoleCardInputs& inputs)
{
    if (!inputs.speechServerEnabled)
        return localized("Chosen · studio voice is switched off (below).");
    // Model and runtime are both in place, yet the status still asks for the pack, so a new check
    // is all that is left to suggest.
    if (status.installed && inputs.speechRuntimeReady)
        return localized("The local speech engine is not ready yet — press “Check again”.");
    if (inputs.speechRuntimeReady)
        return localized("Chosen · the model still has to be downloaded (below).");
    // The runtime is not verified; this holds whether or not the model is already installed.
    return localized("Chosen · finish the two steps below to switch it on.");
}

// The tests run from the strongest statement to the weakest and the first match returns, so moving
// one changes which text a status gets that meets several conditions.
QString modelLine(const RoleStatus& status, const RoleCardInputs& inputs)
{
    // A model this computer cannot run: the reason is all there is to say.
    if (status.unavailableReason)
        return *status.unavailableReason;
    // The model's own download first, so it reads as on the first run; the
    // package's figure is all that is still to come, this model included.
    if (status.partOfPackage && !status.installed && !status.needsVoiceTerms && status.sizeBytes.value_or(0) > 0
        && inputs.pendingDownloadTotal > 0)
        return formatPlaceholders(localized("Not installed · %@ download, part of the %@ recommended package"),
                                  {localizedDataSize(*status.sizeBytes), localizedDataSize(inputs.pendingDownloadTotal)});
    // Also takes a package model whose own size is unknown or 0: only the package's total is named
    // then. A package model that still needs its speech pack ends here or above too, until it is
    // installed.
    if (status.partOfPackage && !status.installed && !status.needsVoiceTerms)
        return formatPlaceholders(localized("Not installed · part of the %@ recommended package"),
                                  {localizedDataSize(inputs.pendingDownloadTotal)});
    // Both package tests exclude a model waiting for its terms, so such a model gets here even
    // when it belongs to the package.
    if (status.needsVoiceTerms)
        return inputs.showModelNames
                   ? localized("One-time licence acceptance required (OpenRAIL-M) before the voice can be downloaded.")
                   : localized("One-time voice licence acceptance required before the voice can be downloaded.");
    if (status.needsSpeechPack)
        return speechPackLine(status, inputs);
    // Must stay ahead of the installed test, or a model that is both would never read as loaded.
    if (status.loaded)
        return localized("Installed · loaded");
    if (status.installed)
        return localized("Installed on this computer · starts automatically when needed");
    if (status.sizeBytes)
        return formatPlaceholders(localized("Not installed · %@ download"), {localizedDataSize(*status.sizeBytes)});
    return localized("Not installed");
}

QString idleLine(const RoleStatus& status, const RoleCardInputs& inputs)
{
    const QString line = modelLine(status, inputs);
    if (!status.systemStandsIn)
        return line;
    // The addition goes after whichever line was chosen, including the reason why a model cannot
    // run.
    return line + u" · "_qs + localized("the system engine transcribes until it is downloaded");
}

// The label arrives as the source text and is looked up here, so callers must not translate it
// first. The help text is left alone; callers that want one set it themselves.
void setAction(RoleCard& card, RoleCard::Action action, const char* label, bool enabled)
{
    card.action = action;
    card.actionLabel = localized(label);
    card.actionEnabled = enabled;
}

// A plain return leaves the card's defaults: no action, no label, disabled. Status conditions are
// tested in much the same order as in modelLine, so that button and text agree.
void chooseAction(RoleCard& card, const RoleStatus& status, const RoleCardInputs& inputs)
{
    // A running scan disables the offered buttons but does not hide them. Cancel is the exception
    // and stays enabled.
    const bool scanning = inputs.phase == Phase::scanning;
    if (inputs.busy) {
        setAction(card, RoleCard::Action::busy, "Cancel", true);
        card.actionHelp = localized("Stop this download / load");
        return;
    }
    if (status.unavailableReason)
        return;
    if (status.needsVoiceTerms)
        return setAction(card, RoleCard::Action::acceptVoiceTerms, "Accept voice terms…", !scanning);
    if (status.needsSpeechPack || !status.canDownload)
        return;
    if (status.installed) {
        // Without developer mode an installed model gets no button at all, since its status line
        // already says it starts when needed.
        if (!status.loaded && inputs.developerMode)
            setAction(card, RoleCard::Action::preload, "Preload", !scanning);
        return;
    }
    if (status.loaded)
        return;
    // From here on the model is neither installed nor loaded, and it can be downloaded.
    if (!inputs.hasPendingRecommendation)
        return setAction(card, RoleCard::Action::downloadNow, "Download now", !scanning);
    // A total of 0 means applying the package fetches nothing, so both the label and the help
    // change; with 1 byte left it is an installation again.
    const bool nothingToFetch = inputs.pendingDownloadTotal <= 0;
    // Unlike the other buttons, this one is also disabled while the setup is already installing.
    setAction(card, RoleCard::Action::installPackage,
              nothingToFetch ? "Use installed package" : "Install recommended package",
              !scanning && inputs.phase != Phase::installing);
    card.actionHelp = nothingToFetch
                          ? localized("Applies the verified package already on this computer without downloading it again.")
                          : formatPlaceholders(localized("Downloads the whole recommended package (%@)"),
                                               {localizedDataSize(inputs.pendingDownloadTotal)});
}

// The download ids each role's engines report under.
bool belongsTo(AdaptiveModelRole role, const QString& id)
{
    switch (role) {
    case AdaptiveModelRole::speechRecognition:
        return id == u"whisper" || id == u"gigaam" || id == u"nemotron";
    case AdaptiveModelRole::languageModel: return id == u"mlx";
    case AdaptiveModelRole::textToSpeech: return id == u"supertonic";
    }
    return false;
}

} // namespace

// A pure function of its two arguments. The icon follows the status even while the job is busy;
// only the line and the button switch over to the job.
RoleCard RoleCard::make(const RoleStatus& status, const RoleCardInputs& inputs)
{
    RoleCard card;
    card.icon = status.loaded ? Icon::loaded : status.installed ? Icon::installed : Icon::download;
    card.statusLine = inputs.busy ? busyLine(inputs) : idleLine(status, inputs);
    chooseAction(card, status, inputs);
    return card;
}

// Returns a copy, so the result stays valid after the list changes or goes away.
std::optional<ModelDownloadCenter::Item> roleDownload(AdaptiveModelRole role,
                                                      const QList<ModelDownloadCenter::Item>& items)
{
    // The first match ends the search: with "gigaam" listed before "whisper", the speech card
    // shows "gigaam" and the other download goes unseen.
    for (const ModelDownloadCenter::Item& item : items) {
        if (belongsTo(role, item.id))
            return item;
    }
    return std::nullopt;
}

} // namespace qm
