// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The entries of the library's source filter menu: "All", then one per source
// kind in the order voice memo, dictation, file, link. Each carries its
// translated name, its value ("" for all, else the kind's case name) and
// whether it is the current choice ("current"). Main thread only.
class LibrarySourceChoicesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the library view")
    Q_PROPERTY(QString currentName READ currentName NOTIFY currentChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, ValueRole, CheckedRole };

    explicit LibrarySourceChoicesModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The value of the current choice; an unknown value counts as "All".
    void setCurrent(const QString& value);
    // The name of the current choice, as the menu's label shows it.
    QString currentName() const;

signals:
    void currentChanged();

private:
    int m_current = 0;
};

} // namespace qm
