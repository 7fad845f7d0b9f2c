// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/view/ResearchAnalysisCardListModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class ResearchDeletionQuestion;
class ResearchPassagesPaneModel;
class ResearchWorkspaceSelection;

// The analysis pane of the selected research: the question, starting and
// resuming an analysis of the included passages, and its analyses' cards.
// Main thread only.
class ResearchAnalysisPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the research workspace")

    Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY changed)
    Q_PROPERTY(bool canAnalyze READ canAnalyze NOTIFY changed)
    Q_PROPERTY(bool canResumeAnalysis READ canResumeAnalysis NOTIFY changed)
    Q_PROPERTY(bool canDeleteResults READ canDeleteResults NOTIFY changed)
    Q_PROPERTY(ResearchAnalysisCardListModel* analysisCards READ analysisCards CONSTANT)

public:
    ResearchAnalysisPaneModel(ResearchWorkspaceSelection& selection, const ResearchPassagesPaneModel& passages,
                              ResearchDeletionQuestion& deletion, QObject* parent = nullptr);

    QString question() const { return m_question; }
    void setQuestion(const QString& question);
    // Forgets the question without telling anyone: a reset that notifies once at its end.
    void clearQuestion() { m_question.clear(); }
    // Not busy, an included passage (unsaved inclusion edits count) and a question.
    bool canAnalyze() const;
    // Resuming waits for a note save in progress; any other job holds it off.
    bool canResumeAnalysis() const;
    bool canDeleteResults() const;
    ResearchAnalysisCardListModel* analysisCards() { return &m_analysisCards; }
    // Saves the notes, then starts an analysis of the question as typed,
    // unless the user has chosen another research meanwhile.
    Q_INVOKABLE void analyzeIncludedPassages();
    // Saves the notes, then resumes the analysis in the research selected at the click.
    Q_INVOKABLE void resumeAnalysisAction(const QString& analysisID);
    Q_INVOKABLE void requestAnalysisDeletion(const QString& analysisID);
    // The cards of the selected research's analyses, newest first, while the pane shows.
    void refreshAnalysisCards();

signals:
    void changed();

private:
    ResearchWorkspaceSelection& m_selection;
    const ResearchPassagesPaneModel& m_passages;
    ResearchDeletionQuestion& m_deletion;
    QString m_question;
    ResearchAnalysisCardListModel m_analysisCards{this};
};

} // namespace qm
