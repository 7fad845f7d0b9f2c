// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AudioInputDevice.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The microphones the picker lists, each marked when its uid is the stored
// choice; the detail is the uid while developer mode shows identifiers.
class MicrophoneDeviceListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the microphone picker")
public:
    enum Role { NameRole = Qt::UserRole + 1, UidRole, DetailRole, SelectedRole };

    explicit MicrophoneDeviceListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setDevices(QList<AudioInputDevice> devices);
    const QList<AudioInputDevice>& devices() const { return m_devices; }
    // The stored choice and whether identifiers are shown: every row re-reads.
    void setChoice(const QString& uid, bool showsIdentifiers);

private:
    QList<AudioInputDevice> m_devices;
    QString m_choice;
    bool m_showsIdentifiers = false;
};

} // namespace qm
