// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The items of a small pull-down menu that chooses one setting value: each
// item's looked-up title, the value it writes, and the checkmark on the
// current value's item.
class MenuChoicesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the menu's view model")

public:
    struct Choice {
        QString value;    // written to the setting
        QString titleKey; // English key, looked up when read
    };

    enum Role { ValueRole = Qt::UserRole + 1, TitleRole, CheckedRole };

    explicit MenuChoicesModel(QList<Choice> choices, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool contains(const QString& value) const;
    QString current() const { return m_current; }
    // The looked-up title of the current value's item.
    QString currentTitle() const;
    // Moves the checkmark; nothing when the value is already current.
    void setCurrent(const QString& value);
    // The titles are read again (the interface language changed).
    void retitle();

private:
    QList<Choice> m_choices;
    QString m_current;
};

} // namespace qm
