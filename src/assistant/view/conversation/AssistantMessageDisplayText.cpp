// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/conversation/AssistantMessageDisplayText.h"

#include "assistant/view/conversation/AssistantErrorDisplayText.h"
#include "assistant/view/conversation/AssistantToolCatalogue.h"
#include "assistant/prompt/CitationMarkerPresentation.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "llm/query/LLMQuery.h"

namespace qm::AssistantMessageDisplayText {
namespace {

// Citation chips, and so numbered markers, belong to answers checked by the
// current citation rules.
constexpr qint64 checkedCitationVersion = LLMQuery::citationValidationVersion;

// The line under a tool's label. A refusal is the user's own answer, not a
// failure to try again: it says that nothing was done.
QString toolStatus(AssistantToolOutcome outcome, const QString& label)
{
    switch (outcome) {
    case AssistantToolOutcome::ok:
        return localizedVariant(u"Completed locally."_qs, u"Выполнено локально."_qs, u"Completado localmente."_qs);
    case AssistantToolOutcome::started:
        return localizedVariant(u"Started. Progress is shown in Activity."_qs,
                                u"Запущено. Ход выполнения показан в «Активности»."_qs,
                                u"Iniciado. El progreso se muestra en Actividad."_qs);
    case AssistantToolOutcome::denied:
        return formatPlaceholders(localized(u"“%@” was not approved. Nothing was changed."_qs), {label});
    case AssistantToolOutcome::failed:
        break;
    }
    return localizedVariant(
        u"This action could not be completed. Try again or open Activity for details."_qs,
        u"Не удалось выполнить действие. Повторите попытку или откройте «Активность» для подробностей."_qs,
        u"No se pudo completar la acción. Inténtalo de nuevo o abre Actividad para ver los detalles."_qs);
}

QString toolMessageText(const AssistantMessage& message)
{
    // A record written before tool messages kept their ending says nothing
    // about it rather than guess from the tool's text.
    if (!message.toolID || !message.toolOutcome)
        return u"**"_qs + AssistantToolCatalogue::toolDisplayLabel(std::nullopt) + u"**"_qs;
    const QString label = AssistantToolCatalogue::toolDisplayLabel(message.toolID);
    return u"**"_qs + label + u"**\n"_qs + toolStatus(*message.toolOutcome, label);
}

QString runningToolText(const QString& toolID)
{
    const QString label = AssistantToolCatalogue::toolDisplayLabel(toolID);
    return localizedVariant(u"Working on "_qs, u"Выполняется: "_qs, u"En curso: "_qs) + label + u'\u2026';
}

} // namespace

QStringList displayableCitationIDs(const AssistantMessage& message)
{
    QStringList ids;
    if (message.citationValidationVersion != checkedCitationVersion || !message.citations)
        return ids;
    for (const AssistantRAGCitation& citation : *message.citations)
        ids.append(citation.id);
    return ids;
}

QString messageDisplayText(const AssistantMessage& message, const std::optional<ResearchDossier>& dossier,
                           bool developerMode)
{
    if (const auto summary = AssistantErrorDisplayText::researchFailureSummary(message, dossier))
        return *summary;
    if (developerMode)
        return message.text;
    if (message.role == AssistantMessageRole::tool)
        return toolMessageText(message);
    if (const auto toolID = AssistantToolCatalogue::toolProgressID(message.text))
        return runningToolText(*toolID);
    return CitationMarkerPresentation::presentCitationMarkers(message.text, displayableCitationIDs(message))
        .displayText;
}

} // namespace qm::AssistantMessageDisplayText
