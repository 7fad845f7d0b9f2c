// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The fifteen translation languages in menu order, each with its code, its
// English and native names, the menu label ("German · Deutsch", never looked
// up) and whether it is among the chosen codes. One per menu or grid.
class TranslationLanguageListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the view model that shows the languages")

public:
    enum Role { CodeRole = Qt::UserRole + 1, NameRole, NativeRole, MenuLabelRole, SelectedRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The codes whose rows carry the check mark.
    void setSelected(const QStringList& codes);
    const QStringList& selected() const { return m_selected; }

private:
    QStringList m_selected;
};

} // namespace qm
