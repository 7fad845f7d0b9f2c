// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantMessageRowContext.h"
#include "assistant/AssistantMessage.h"
#include "assistant/view/AssistantResearchAnswerModel.h"
#include "assistant/view/AssistantResearchResultModel.h"
#include "assistant/view/citations/AssistantCitationStripModel.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>


namespace qm {

// One message of the transcript as its row shows it: which of the nine pieces
// of the message's column appear (reasoning, body, progress, citations,
// attachments, status line, action bar, saved research link, actions menu)
// and what each says. It is worked out afresh from the message and the stores
// whenever what the row reads of them changed, so a streaming answer updates
// the same row in place and the rows around it cost nothing. The research
// cards and the citation strip are kept while the row lives, so an open card
// or inspector survives a redraw. Main thread only.
class AssistantMessageRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the chat's transcript")
    Q_PROPERTY(QString messageID READ messageID CONSTANT)
    Q_PROPERTY(QString role READ role NOTIFY changed)
    Q_PROPERTY(bool isUser READ isUser NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)

    Q_PROPERTY(bool showsReasoning READ showsReasoning NOTIFY changed)
    Q_PROPERTY(QString reasoning READ reasoning NOTIFY changed)
    Q_PROPERTY(bool reasoningExpanded READ reasoningExpanded NOTIFY changed)
    // "none", "text", "researchResult" or "researchAnswer".
    Q_PROPERTY(QString body READ body NOTIFY changed)
    // The body as escaped, styled text (inline Markdown only).
    Q_PROPERTY(QString bodyText READ bodyText NOTIFY changed)
    // The display text as plain text, for assistive technology.
    Q_PROPERTY(QString plainText READ plainText NOTIFY changed)
    Q_PROPERTY(AssistantResearchAnswerModel* researchAnswer READ researchAnswer NOTIFY changed)
    Q_PROPERTY(AssistantResearchResultModel* researchResult READ researchResult NOTIFY changed)
    // "none", "research" or "thinking".
    Q_PROPERTY(QString progress READ progress NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(bool showsCitations READ showsCitations NOTIFY changed)
    Q_PROPERTY(AssistantCitationStripModel* citationStrip READ citationStrip CONSTANT)
    // One map per attachment the store still holds, in the message's order:
    // { id, displayName, kind ("document" or "imageOCR"), hasImage }.
    Q_PROPERTY(QVariantList attachments READ attachments NOTIFY changed)
    Q_PROPERTY(bool showsStatusLine READ showsStatusLine NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool statusIsFailure READ statusIsFailure NOTIFY changed)
    // Retry is offered only where sending again can help: not after a
    // failure whose cause fails the same way again (a text that is too long).
    Q_PROPERTY(bool showsRetry READ showsRetry NOTIFY changed)
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY changed)
    Q_PROPERTY(QString retryHelp READ retryHelp NOTIFY changed)
    Q_PROPERTY(bool showsActionBar READ showsActionBar NOTIFY changed)
    // This message is the one being read aloud: its bar shows Stop.
    Q_PROPERTY(bool isReadingAloud READ isReadingAloud NOTIFY changed)
    Q_PROPERTY(bool showsSavedResearchLink READ showsSavedResearchLink NOTIFY changed)
    Q_PROPERTY(bool savedResearchAvailable READ savedResearchAvailable NOTIFY changed)
    Q_PROPERTY(QString researchDossierID READ researchDossierID NOTIFY changed)
    Q_PROPERTY(bool showsActionsMenu READ showsActionsMenu NOTIFY changed)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY changed)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)

public:
    explicit AssistantMessageRowModel(const QUuid& messageID, QObject* parent = nullptr);
    ~AssistantMessageRowModel() override;

    // Recomputes every piece when the message or what the row reads of the
    // context differs from the last update; `changed` follows when anything
    // shown differs.
    void update(const AssistantMessage& message, const AssistantMessageRowContext& context);

    QString messageID() const { return m_id.toString(QUuid::WithoutBraces); }
    QString role() const { return m_state.role; }
    bool isUser() const { return m_state.role == QStringLiteral("user"); }
    QString status() const { return m_state.status; }
    bool showsReasoning() const { return m_state.showsReasoning; }
    QString reasoning() const { return m_state.reasoning; }
    bool reasoningExpanded() const { return m_state.reasoningExpanded; }
    QString body() const { return m_state.body; }
    QString bodyText() const { return m_state.bodyText; }
    QString plainText() const { return m_state.plainText; }
    AssistantResearchAnswerModel* researchAnswer() const { return m_researchAnswer; }
    AssistantResearchResultModel* researchResult() const { return m_researchResult; }
    QString progress() const { return m_state.progress; }
    QString progressText() const { return m_state.progressText; }
    bool showsCitations() const { return m_state.showsCitations; }
    AssistantCitationStripModel* citationStrip() const { return m_citationStrip; }
    QVariantList attachments() const { return m_state.attachments; }
    bool showsStatusLine() const { return m_state.showsStatusLine; }
    QString statusText() const { return m_state.statusText; }
    bool statusIsFailure() const { return m_state.statusIsFailure; }
    bool showsRetry() const { return m_state.showsRetry; }
    bool canRetry() const { return m_state.canRetry; }
    QString retryHelp() const { return m_state.retryHelp; }
    bool showsActionBar() const { return m_state.showsActionBar; }
    bool isReadingAloud() const { return m_state.isReadingAloud; }
    bool showsSavedResearchLink() const { return m_state.showsSavedResearchLink; }
    bool savedResearchAvailable() const { return m_state.savedResearchAvailable; }
    QString researchDossierID() const { return m_state.researchDossierID; }
    bool showsActionsMenu() const { return m_state.showsActionsMenu; }
    QString deleteTitle() const { return m_state.deleteTitle; }
    bool canDelete() const { return m_state.canDelete; }

signals:
    void changed();

private:
    struct Shown {
        QString role;
        QString status;
        bool showsReasoning = false;
        QString reasoning;
        bool reasoningExpanded = false;
        QString body;
        QString bodyText;
        QString plainText;
        QString progress;
        QString progressText;
        bool showsCitations = false;
        QVariantList attachments;
        bool showsStatusLine = false;
        QString statusText;
        bool statusIsFailure = false;
        bool showsRetry = false;
        bool canRetry = false;
        QString retryHelp;
        bool showsActionBar = false;
        bool isReadingAloud = false;
        bool showsSavedResearchLink = false;
        bool savedResearchAvailable = false;
        QString researchDossierID;
        bool showsActionsMenu = false;
        QString deleteTitle;
        bool canDelete = false;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    // What of the context besides the dossier a row's pieces are worked out
    // from, as the last update found it.
    struct Surroundings {
        std::vector<AssistantAttachment> attachments; // the message's, those still held
        std::optional<QString> researchProgress;      // while the message generates
        bool languageModelDownloading = false;        // while the message generates
        std::optional<double> languageModelFraction;
        bool isGenerating = false;
        bool isReadyForInput = false;
        bool isReadingAloud = false;
        bool reasoningExpanded = false;
        QString language;
        bool showModelNames = false;                  // for a failed message
        friend bool operator==(const Surroundings&, const Surroundings&) = default;
    };
    // What the row was last drawn from.
    struct Drawn {
        AssistantMessage message;
        std::optional<ResearchDossier> dossier;
        Surroundings surroundings;
    };
    static Surroundings surroundingsOf(const AssistantMessage& message, const AssistantMessageRowContext& context);
    bool drawnFrom(const AssistantMessage& message, const ResearchDossier* dossier,
                   const Surroundings& surroundings) const;
    void redraw(const AssistantMessageRowContext& context, bool cardsStale);
    bool updateResearchCards(const AssistantMessage& message, const QString& body, const QString& displayText,
                             const std::optional<ResearchDossier>& dossier, bool stale);
    void updateCitations(const AssistantMessage& message, bool shows);
    void updateCitationInputs(const AssistantCitationSourceInputs& inputs);

    QUuid m_id;
    Shown m_state;
    std::optional<Drawn> m_drawn;
    // The chat screen's links, taken from the latest context.
    std::function<void(const QUuid&, const std::optional<QUuid>&)> m_openResearch;
    std::function<void(const AssistantRAGCitation&)> m_openSource;
    std::optional<QUuid> m_dossierID;
    QString m_researchAnswerText;
    // Owned; a replaced card goes once the view has let go of it.
    AssistantResearchAnswerModel* m_researchAnswer = nullptr;
    AssistantResearchResultModel* m_researchResult = nullptr;
    AssistantCitationStripModel* m_citationStrip;
    std::vector<AssistantRAGCitation> m_shownCitations;
    std::optional<qint64> m_shownVersion;
    AssistantCitationSourceInputs m_shownInputs;
};

} // namespace qm
