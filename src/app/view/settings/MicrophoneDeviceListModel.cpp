// SPDX-License-Identifier: GPL-3.0-or-later
#include "MicrophoneDeviceListModel.h"

#include <utility>

namespace qm {

MicrophoneDeviceListModel::MicrophoneDeviceListModel(QObject* parent) : QAbstractListModel(parent) {}

int MicrophoneDeviceListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_devices.size());
}

QVariant MicrophoneDeviceListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const AudioInputDevice& device = m_devices.at(index.row());
    switch (role) {
    case NameRole:
        return device.name;
    case UidRole:
        return device.uid;
    case DetailRole:
        return m_showsIdentifiers ? device.uid : QString();
    case SelectedRole:
        return !m_choice.isEmpty() && device.uid == m_choice;
    default:
        return {};
    }
}

QHash<int, QByteArray> MicrophoneDeviceListModel::roleNames() const
{
    return {{NameRole, "name"}, {UidRole, "uid"}, {DetailRole, "detail"}, {SelectedRole, "selected"}};
}

void MicrophoneDeviceListModel::setDevices(QList<AudioInputDevice> devices)
{
    beginResetModel();
    m_devices = std::move(devices);
    endResetModel();
}

void MicrophoneDeviceListModel::setChoice(const QString& uid, bool showsIdentifiers)
{
    m_choice = uid;
    m_showsIdentifiers = showsIdentifiers;
    if (!m_devices.isEmpty())
        emit dataChanged(index(0), index(rowCount() - 1), {DetailRole, SelectedRole});
}

} // namespace qm
