// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/view/ResearchEditorSheet.h"
#include "research/view/ResearchSourceListModel.h"

#include <QSet>
#include <QUuid>

#include <vector>

namespace qm {

// "Add sources to research": the library's sources the research does not
// use yet, following the store's list while the sheet is open, and the ticks.
class ResearchAddSourcesEditor : public ResearchEditorSheet {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the research workspace for its sheet")
    Q_PROPERTY(ResearchSourceListModel* availableSources READ availableSources CONSTANT)
    Q_PROPERTY(bool hasAvailableSources READ hasAvailableSources NOTIFY availableChanged)

public:
    ResearchAddSourcesEditor(ResearchStore& store, std::vector<QUuid> dossierSourceIDs, QObject* parent = nullptr);

    ResearchSourceListModel* availableSources() { return &m_available; }
    bool hasAvailableSources() const { return m_available.count() > 0; }
    Q_INVOKABLE void setSourceChecked(const QString& sourceID, bool checked);
    // The ticked ids in the order of the list.
    std::vector<QUuid> checkedIDs() const;

signals:
    void availableChanged();

protected:
    bool fieldsAllowConfirm() const override { return !checkedIDs().empty(); }
    void save(Saved saved) override;

private:
    void refresh();

    std::vector<QUuid> m_dossierSourceIDs;
    QSet<QUuid> m_checked;
    ResearchSourceListModel m_available{this};
};

} // namespace qm
