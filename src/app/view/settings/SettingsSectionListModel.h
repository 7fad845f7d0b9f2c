// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/view/mainwindow/SettingsSection.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The settings sidebar: the ten sections in order, each with its looked-up
// title, its symbol and whether it is the selected one.
class SettingsSectionListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the settings view model")
public:
    enum Role { RawValueRole = Qt::UserRole + 1, TitleRole, SystemImageRole, SelectedRole, AccessibilityValueRole };

    explicit SettingsSectionListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setSelection(SettingsSection section);
    // The texts are looked up again, in the interface language now in force.
    void retranslate();

    // The English key of a section's title and its symbol.
    static QString titleKey(SettingsSection section);
    static QString systemImage(SettingsSection section);

private:
    SettingsSection m_selection = SettingsSection::general;
};

} // namespace qm
