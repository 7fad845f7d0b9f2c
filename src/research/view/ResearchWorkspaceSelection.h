// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchDossier.h"
#include "research/view/ResearchPane.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <optional>

namespace qm {

class ResearchStore;

// What the workspace's sections share: the store, the selected research and
// pane, and the one `changed` every section's texts follow. Each section gets
// it by reference from the workspace that owns them all. Main thread only.
class ResearchWorkspaceSelection : public QObject {
    Q_OBJECT

public:
    explicit ResearchWorkspaceSelection(ResearchStore& store, QObject* parent = nullptr);

    ResearchStore& store() const { return *m_store; }
    std::optional<ResearchDossier> selectedDossier() const;
    // The library's source with this id, or none.
    const ResearchSource* sourceWithID(const QUuid& id) const;
    // The counted term when the selected research's topic asks for an exact count.
    std::optional<QString> selectedCountTerm() const;

    ResearchPane pane() const { return m_pane; }
    void setPane(ResearchPane pane);
    // Sets the pane without telling anyone: a reset that notifies once at its end.
    void placePane(ResearchPane pane) { m_pane = pane; }

    // Saves the notes, then runs the research (the store counts a count topic
    // exactly and scans any other), unless the user has left it meanwhile.
    void runResearch(const QUuid& dossierID);

    // Something a section shows has changed: every section redraws.
    void notify() { emit changed(); }

signals:
    void changed();

private:
    QPointer<ResearchStore> m_store;
    ResearchPane m_pane = ResearchPane::overview;
};

} // namespace qm
