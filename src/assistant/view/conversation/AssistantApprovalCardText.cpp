// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/conversation/AssistantApprovalCardText.h"

#include "assistant/tools/AssistantToolProtocol.h"
#include "assistant/view/conversation/AssistantToolCatalogue.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"

#include <optional>

namespace qm {
namespace {

using Tone = AssistantApprovalCardText::Tone;

// A missing risk reads as longCompute and gets the long-task notice. That case breaks out of the
// switch to share the final return, so the function has a text for every input.
QString riskNotice(const std::optional<AssistantToolRisk>& risk)
{
    switch (risk.value_or(AssistantToolRisk::longCompute)) {
    case AssistantToolRisk::localRead:
        return localizedVariant(
            u"Quillmarsh will read only the local information needed for this action. Nothing leaves this "
            u"computer."_qs,
            u"Quillmarsh прочитает только локальные данные, необходимые для этого действия. Ничего не покинет этот "
            u"компьютер."_qs,
            u"Quillmarsh solo leerá la información local necesaria para esta acción. Nada saldrá de este "
            u"ordenador."_qs);
    case AssistantToolRisk::networkRead:
        return localizedVariant(
            u"Quillmarsh will use the internet for this action. Only this approved action will proceed."_qs,
            u"Для этого действия Quillmarsh подключится к интернету. Будет выполнено только это подтверждённое "
            u"действие."_qs,
            u"Quillmarsh usará internet para esta acción. Solo se ejecutará esta acción aprobada."_qs);
    case AssistantToolRisk::localWrite:
        return localizedVariant(
            u"Quillmarsh will create or change a file on this computer. Review the result after it finishes."_qs,
            u"Quillmarsh создаст или изменит файл на этом компьютере. Проверьте результат после завершения."_qs,
            u"Quillmarsh creará o modificará un archivo en este ordenador. Revisa el resultado al terminar."_qs);
    case AssistantToolRisk::longCompute:
        break;
    }
    return localizedVariant(
        u"Quillmarsh will run this task on your computer. It may take several minutes."_qs,
        u"Quillmarsh выполнит эту задачу на вашем компьютере. Это может занять несколько минут."_qs,
        u"Quillmarsh ejecutará esta tarea en tu ordenador. Puede tardar varios minutos."_qs);
}

// Starting Listen Mode records audio until the user stops it, which the
// long-task notice does not say; the card names what will be captured.
QString listenStartNotice(AssistantApprovalCardText::ListenSources sources)
{
    // The test for both sources must come first, since the microphone test alone would also match
    // it and leave the system's audio unmentioned. Default ListenSources (no microphone, system
    // on) reach the last text.
    if (sources.microphone && sources.system)
        return localizedVariant(
            u"Quillmarsh will start Listen Mode: the microphone and the system's audio will be captured and "
            u"transcribed on your computer until you stop it."_qs,
            u"Quillmarsh включит режим прослушивания: звук микрофона и системы будет записываться и расшифровываться "
            u"на вашем компьютере, пока вы его не остановите."_qs,
            u"Quillmarsh activará el modo de escucha: se capturarán el micrófono y el audio del sistema, y se "
            u"transcribirán en tu ordenador hasta que lo detengas."_qs);
    if (sources.microphone)
        return localizedVariant(
            u"Quillmarsh will start Listen Mode: the microphone will be captured and transcribed on your computer "
            u"until you stop it."_qs,
            u"Quillmarsh включит режим прослушивания: звук микрофона будет записываться и расшифровываться на вашем "
            u"компьютере, пока вы его не остановите."_qs,
            u"Quillmarsh activará el modo de escucha: se capturará el micrófono y se transcribirá en tu ordenador "
            u"hasta que lo detengas."_qs);
    return localizedVariant(
        u"Quillmarsh will start Listen Mode: the system's audio will be captured and transcribed on your computer "
        u"until you stop it."_qs,
        u"Quillmarsh включит режим прослушивания: звук системы будет записываться и расшифровываться на вашем "
        u"компьютере, пока вы его не остановите."_qs,
        u"Quillmarsh activará el modo de escucha: se capturará el audio del sistema y se transcribirá en tu "
        u"ordenador hasta que lo detengas."_qs);
}

// Only the "start" action counts. Any other action of the same tool gets no notice of its own and
// falls back to the one for its risk.
bool startsListening(const AssistantToolCall& call)
{
    return call.name == u"listen_control"
           && AssistantToolProtocol::readToolArgument(call.args, u"action"_qs) == u"start"_qs;
}

// Opening an item hands it to another application, which the read notice
// ("nothing leaves this computer") would not say; revealing it only shows it
// in the file manager. Starting Listen Mode says what it captures. None for
// every other call.
std::optional<QString> toolNotice(const std::optional<AssistantToolCall>& call,
                                  AssistantApprovalCardText::ListenSources listen)
{
    if (call && startsListening(*call))
        return listenStartNotice(listen);
    if (!call || call->name != u"open_item")
        return std::nullopt;
    // Only the exact value "true" selects the file manager text. A missing argument or any other
    // spelling, such as "1", gets the notice about handing the item to another application, so an
    // unclear call is described by its wider effect.
    const auto reveal = call->args.find(u"reveal"_qs);
    if (reveal != call->args.end() && reveal->second == u"true")
        return localizedVariant(
            u"Quillmarsh will show this item in the file manager. The item itself is not opened or changed."_qs,
            u"Quillmarsh покажет этот объект в файловом менеджере. Сам объект не будет открыт или изменён."_qs,
            u"Quillmarsh mostrará este elemento en el gestor de archivos. El elemento no se abre ni se cambia."_qs);
    return localizedVariant(
        u"Quillmarsh will hand this item to its default application. That application, not Quillmarsh, decides "
        u"what is done with it."_qs,
        u"Quillmarsh передаст этот объект программе, которая открывает его по умолчанию. Что с ним будет дальше, "
        u"решает эта программа, а не Quillmarsh."_qs,
        u"Quillmarsh entregará este elemento a su aplicación predeterminada. Lo que se haga con él lo decide esa "
        u"aplicación, no Quillmarsh."_qs);
}

// Picks the icon and tone. A known risk decides alone, whatever the proposal's kind; the kind is
// looked at only when no risk is set. An agent action without a risk ends at the "cpu" look, which
// matches the long-task text riskNotice gives for a missing risk.
void applyLook(AssistantApprovalCardText& card, const AssistantToolProposal& proposal)
{
    // Writes into the caller's card by reference. It returns void, so "return look(...)" both sets
    // the look and leaves the function.
    const auto look = [&card](const char* symbol, Tone tone) {
        card.symbol = QString::fromLatin1(symbol);
        card.tone = tone;
    };
    if (proposal.agentRisk) {
        switch (*proposal.agentRisk) {
        case AssistantToolRisk::localRead:
            return look("checkmark.shield", Tone::success);
        case AssistantToolRisk::networkRead:
            return look("network.badge.shield.half.filled", Tone::danger);
        case AssistantToolRisk::longCompute:
            return look("cpu", Tone::information);
        case AssistantToolRisk::localWrite:
            return look("square.and.arrow.down", Tone::information);
        }
    }
    // Reached when the proposal carries no risk. Sending to a remote engine gets the same danger
    // look as a network read, and exporting an answer the same look as a local write.
    switch (proposal.kind) {
    case AssistantToolKind::readAnswerAloud:
        return look("checkmark.shield", Tone::success);
    case AssistantToolKind::exportAnswer:
        return look("square.and.arrow.down", Tone::information);
    case AssistantToolKind::sendToRemoteEngine:
        return look("network.badge.shield.half.filled", Tone::danger);
    case AssistantToolKind::summarizeAttachment:
    case AssistantToolKind::translateAttachment:
    case AssistantToolKind::agentAction:
        break;
    }
    look("cpu", Tone::information);
}

// Empty when no target was resolved. The overwrite mark is added once, after the whole target
// text: "report.pdf" becomes "report.pdf (overwrites)", with the mark in the interface language.
QString targetLines(const AssistantToolProposal& proposal)
{
    if (!proposal.agentTarget)
        return QString();
    QString text = *proposal.agentTarget;
    if (proposal.agentTargetOverwrites)
        text += u' ' + localized(u"(overwrites)"_qs);
    return text;
}

// A write or a network read that names no target the app could work out is
// not something a person can judge, so it cannot be approved.
bool needsTarget(const AssistantToolProposal& proposal)
{
    // Local reads, long tasks, actions without a risk and all other kinds pass without a target,
    // so for them a missing one does not block approval.
    return proposal.kind == AssistantToolKind::agentAction && proposal.agentRisk
           && (*proposal.agentRisk == AssistantToolRisk::localWrite
               || *proposal.agentRisk == AssistantToolRisk::networkRead);
}

} // namespace

// Uses the default sources, so a Listen Mode start described through this overload mentions the
// system's audio only. A caller that can propose such a start should pass the sources its settings
// choose.
AssistantApprovalCardText AssistantApprovalCardText::of(const AssistantToolProposal& proposal, bool showModelNames)
{
    return of(proposal, showModelNames, ListenSources{});
}

// Fills the card in independent steps: title and detail depend on the mode, while target, approval
// and look depend on the proposal alone. Switching model names on or off therefore never changes
// whether an action can be approved.
AssistantApprovalCardText AssistantApprovalCardText::of(const AssistantToolProposal& proposal, bool showModelNames,
                                                      ListenSources listen)
{
    AssistantApprovalCardText card;
    // Proposals of other kinds keep their own title and detail in both modes; only agent actions
    // are reworded.
    const bool plainAgentAction = proposal.kind == AssistantToolKind::agentAction && !showModelNames;
    if (plainAgentAction) {
        // A proposal without a call passes no tool name, and the catalogue supplies the label for
        // that case.
        const std::optional<QString> toolID =
            proposal.agentCall ? std::optional<QString>(proposal.agentCall->name) : std::nullopt;
        card.title = formatPlaceholders(localized(u"Allow %@?"_qs), {AssistantToolCatalogue::toolDisplayLabel(toolID)});
        // The notice for a particular tool wins over the one for its risk. For example, an
        // open_item call rated localRead must not say that nothing leaves the computer when
        // another application receives the item.
        card.detail = toolNotice(proposal.agentCall, listen).value_or(riskNotice(proposal.agentRisk));
    } else {
        card.title = proposal.title;
        card.detail = proposal.detail;
    }
    // Kept outside the mode branch so the target shows with technical names on as well. Other
    // kinds leave the field empty.
    if (proposal.kind == AssistantToolKind::agentAction)
        card.targetText = targetLines(proposal);
    // A localWrite action without a target gives false; a longCompute action without one gives
    // true.
    card.canApprove = !needsTarget(proposal) || proposal.agentTarget.has_value();
    applyLook(card, proposal);
    return card;
}

} // namespace qm
