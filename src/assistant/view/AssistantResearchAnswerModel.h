// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchDossier.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace qm {

// The answer card of a research answer in the chat: the answer text with its
// passage markers as numbered links to the passages of its dossier. The answer
// comes from a model reading the user's files, so it is shown as escaped text:
// only the links this card made itself are links, and following one opens the
// passage here, never anything outside.
class AssistantResearchAnswerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the chat for a research answer")
    Q_PROPERTY(QString richText READ richText NOTIFY changed)

public:
    using Open = std::function<void(const QUuid&)>;

    AssistantResearchAnswerModel(QString text, std::optional<ResearchDossier> dossier, Open onOpen,
                                 QObject* parent = nullptr);

    void setDossier(std::optional<ResearchDossier> dossier);

    // The answer as rich text for the view: every run of it escaped, bold
    // runs bold, the numbered markers linked to their passages.
    QString richText() const;

    // Handles a link of the answer: a passage of this research opens and the
    // answer is true; any other link is dropped and the answer is false.
    Q_INVOKABLE bool openLink(const QString& link);

signals:
    void changed();

private:
    QSet<QUuid> allowedPassages() const;

    QString m_text;
    std::optional<ResearchDossier> m_dossier;
    Open m_onOpen;
};

} // namespace qm
