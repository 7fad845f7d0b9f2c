// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/LocalWorkRowsModel.h"

#include "core/Localization.h"
#include "services/view/transcribe/LocalWorkSummary.h"

namespace qm {

int LocalWorkRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_capabilities.size());
}

QVariant LocalWorkRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const LocalCapabilitySnapshot& row = m_capabilities[static_cast<size_t>(index.row())];
    switch (role) {
    case LabelRole: return localized(LocalWorkSummary::capabilityLabelKey(row.capability));
    case PhaseRole: return localized(LocalWorkSummary::phaseLabelKey(row.phase));
    default: return {};
    }
}

QHash<int, QByteArray> LocalWorkRowsModel::roleNames() const
{
    return {{LabelRole, "label"}, {PhaseRole, "phase"}};
}

void LocalWorkRowsModel::setCapabilities(std::vector<LocalCapabilitySnapshot> capabilities)
{
    if (capabilities == m_capabilities)
        return;
    beginResetModel();
    m_capabilities = std::move(capabilities);
    endResetModel();
}

void LocalWorkRowsModel::refreshTexts()
{
    if (!m_capabilities.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {LabelRole, PhaseRole});
}

} // namespace qm
