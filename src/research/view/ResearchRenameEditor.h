// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/view/ResearchEditorSheet.h"

#include <QUuid>

namespace qm {

// "Rename research": the title, starting as the research's own, untrimmed.
class ResearchRenameEditor : public ResearchEditorSheet {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the research workspace for its sheet")
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY fieldsChanged)

public:
    ResearchRenameEditor(ResearchStore& store, const QUuid& dossierID, const QString& title, QObject* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);

signals:
    void fieldsChanged();

protected:
    // A title of spaces alone cannot be confirmed. The trimmed copy is dropped after the test, so
    // save() hands over the title with its outer spaces.
    bool fieldsAllowConfirm() const override { return !m_title.trimmed().isEmpty(); }
    void save(Saved saved) override;

private:
    // Set only by the constructor, so the rename goes to this research even if another is selected
    // meanwhile.
    QUuid m_dossierID;
    QString m_title;
};

} // namespace qm
