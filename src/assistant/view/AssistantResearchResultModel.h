// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/view/AssistantResearchExamplesModel.h"
#include "research/ResearchDossier.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace qm {

// The result card of a finished passage collection in the chat: its numbers,
// its topic, up to three example passages that open the passage, and the
// limits of the review. It only shows the dossier it is handed; picking an
// example is its one action.
class AssistantResearchResultModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the chat for a research answer")
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QString topic READ topic NOTIFY changed)
    Q_PROPERTY(bool hasPassages READ hasPassages NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(bool showsExamples READ showsExamples WRITE setShowsExamples NOTIFY showsExamplesChanged)
    Q_PROPERTY(AssistantResearchExamplesModel* examples READ examples CONSTANT)

public:
    using Open = std::function<void(std::optional<QUuid>)>;

    AssistantResearchResultModel(ResearchDossier dossier, Open onOpen, bool showsExamples = false,
                                 QObject* parent = nullptr);

    // A dossier the store has changed since: the card shows its new state and
    // keeps whether its examples are open.
    void setDossier(ResearchDossier dossier);

    QString summary() const;
    // The dossier's topic, or the latest reply of a follow-up topic.
    QString topic() const;
    bool hasPassages() const { return !m_dossier.evidence.empty(); }
    QString emptyText() const;
    bool showsExamples() const { return m_showsExamples; }
    void setShowsExamples(bool shows);
    AssistantResearchExamplesModel* examples() { return &m_examples; }

    Q_INVOKABLE void openExample(int row);

signals:
    void changed();
    void showsExamplesChanged();

private:
    ResearchDossier m_dossier;
    Open m_onOpen;
    bool m_showsExamples = false;
    AssistantResearchExamplesModel m_examples{this};
};

} // namespace qm
