// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

// Gives QML a read-only picture of the selected research plus three actions on it. The properties
// have no setters and share one change signal, so a view reads them all again after each emission.
// Show-or-hide flags come separately from the texts and numbers they govern, and a view should
// check the flag before it draws the value. The actions return nothing; their effect shows through
// the selection and the store.
class ResearchStore;
class ResearchWorkspaceSelection;

// The overview pane of the selected research: its question and sources, the
// scan's status and run control, and the way on to its passages or analysis.
// Main thread only.
class ResearchOverviewPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the research workspace")

    Q_PROPERTY(QString questionLine READ questionLine NOTIFY changed)
    Q_PROPERTY(QString sourcesLine READ sourcesLine NOTIFY changed)
    Q_PROPERTY(bool isCountLayout READ isCountLayout NOTIFY changed)
    Q_PROPERTY(QString scanStatusTitle READ scanStatusTitle NOTIFY changed)
    Q_PROPERTY(QString scanStatusSymbol READ scanStatusSymbol NOTIFY changed)
    Q_PROPERTY(QString scanProgressText READ scanProgressText NOTIFY changed)
    Q_PROPERTY(bool scanProgressIsHint READ scanProgressIsHint NOTIFY changed)
    Q_PROPERTY(QString scanFinishedText READ scanFinishedText NOTIFY changed)
    Q_PROPERTY(bool showsProgressBar READ showsProgressBar NOTIFY changed)
    Q_PROPERTY(double progressValue READ progressValue NOTIFY changed)
    Q_PROPERTY(double progressTotal READ progressTotal NOTIFY changed)
    Q_PROPERTY(bool showsRunControl READ showsRunControl NOTIFY changed)
    Q_PROPERTY(QString runControlTitle READ runControlTitle NOTIFY changed)
    Q_PROPERTY(QString lastError READ lastError NOTIFY changed)
    Q_PROPERTY(QString modelLabel READ modelLabel NOTIFY changed)
    Q_PROPERTY(bool showsCollectionActions READ showsCollectionActions NOTIFY changed)
    Q_PROPERTY(QString browsePassagesTitle READ browsePassagesTitle NOTIFY changed)

public:
    // `selection` is kept by reference and must outlive this object, as must the store taken from
    // it.
    explicit ResearchOverviewPaneModel(ResearchWorkspaceSelection& selection, QObject* parent = nullptr);

    QString questionLine() const;
    QString sourcesLine() const;
    bool isCountLayout() const;
    QString scanStatusTitle() const;
    QString scanStatusSymbol() const;
    // Gives either the hint sentence or the counts; scanProgressIsHint tells which, so that the
    // view can style them differently.
    QString scanProgressText() const;
    bool scanProgressIsHint() const;
    QString scanFinishedText() const;
    bool showsProgressBar() const;
    // Meaningful together with progressTotal, and only while showsProgressBar is true; both are 0
    // without a selection.
    double progressValue() const;
    double progressTotal() const;
    bool showsRunControl() const;
    QString runControlTitle() const;
    QString lastError() const;
    QString modelLabel() const;
    bool showsCollectionActions() const;
    QString browsePassagesTitle() const;
    Q_INVOKABLE void runSelectedResearch();
    Q_INVOKABLE void browsePassages();
    Q_INVOKABLE void analyzeCollection();

signals:
    // The getters and actions of this class do not emit it, so reading a property cannot set off
    // another round of reads.
    void changed();

private:
    ResearchWorkspaceSelection& m_selection;
    // Fetched from the selection once, in the constructor, and not owned.
    ResearchStore* m_store;
};

} // namespace qm
