// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/AssistantResearchAnswerModel.h"

#include "research/ResearchCitationPresentation.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

// Turns an answer into HTML and resolves the links followed in it. Rendering and link handling
// both take the permitted passage ids from the dossier at the time of the call, so a link drawn
// earlier is checked against the dossier held when it is followed. A new dossier or a change of
// interface language emits changed, which makes bound views read the rich text again.
AssistantResearchAnswerModel::AssistantResearchAnswerModel(QString text, std::optional<ResearchDossier> dossier,
                                                           Open onOpen, QObject* parent)
    : QObject(parent)
    , m_text(std::move(text))
    , m_dossier(std::move(dossier))
    , m_onOpen(std::move(onOpen))
{
    // "Passage unavailable" follows the interface language.
    InterfaceLanguage::followChanges(this, &AssistantResearchAnswerModel::changed);
}

void AssistantResearchAnswerModel::setDossier(std::optional<ResearchDossier> dossier)
{
    // Stored before the signal, since directly connected receivers read richText while it is being
    // emitted.
    m_dossier = std::move(dossier);
    emit changed();
}

QSet<QUuid> AssistantResearchAnswerModel::allowedPassages() const
{
    QSet<QUuid> allowed;
    // Without a dossier the set stays empty, so no passage id is permitted.
    if (m_dossier) {
        for (const ResearchEvidence& passage : m_dossier->evidence)
            allowed.insert(passage.id);
    }
    return allowed;
}

QString AssistantResearchAnswerModel::richText() const
{
    // Escaped run by run before anything is wrapped around it: whatever the
    // answer holds (tags, entities, addresses) stays its own characters.
    QString html = QStringLiteral("<div style=\"white-space:pre-wrap; line-height:120%\">");
    for (const ResearchCitationPresentation::StyledRun& run :
         ResearchCitationPresentation::attributedText(m_text, allowedPassages())) {
        QString piece = run.text.toHtmlEscaped();
        if (run.bold)
            piece = QStringLiteral("<b>") + piece + QStringLiteral("</b>");
        // The link goes outside the bold tags. Its address is percent-encoded first and then
        // HTML-escaped, because an ampersand or quote in it would otherwise be read as markup
        // inside the attribute.
        if (run.link)
            piece = QStringLiteral("<a href=\"") + run.link->toString(QUrl::FullyEncoded).toHtmlEscaped()
                    + QStringLiteral("\">") + piece + QStringLiteral("</a>");
        html += piece;
    }
    return html + QStringLiteral("</div>");
}

bool AssistantResearchAnswerModel::openLink(const QString& link)
{
    const std::optional<QUuid> passage = ResearchCitationPresentation::evidenceID(link, allowedPassages());
    if (!passage)
        return false;
    if (m_onOpen)
        m_onOpen(*passage);
    // True means the link named a permitted passage, even when no callback was set to open it.
    return true;
}

} // namespace qm
