// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/LocalWorkRowsModel.h"

#include "core/Localization.h"
#include "services/view/transcribe/LocalWorkSummary.h"

namespace qm {

namespace {

// Supplies the local work card's list rows. One table, built once, gives each role a name and a
// function that makes the text from the row on reading, so rows hold only data: new capabilities
// go through a row reset, while a language change needs just a change notice for the text roles.
const LocalWorkRowsModel::RowRoles& workRoles()
{
    using Model = LocalWorkRowsModel;
    using Row = LocalCapabilitySnapshot;
    static const Model::RowRoles roles{
        {Model::LabelRole, "label",
         [](const Row& row) { return QVariant(localized(LocalWorkSummary::capabilityLabelKey(row.capability))); }},
        {Model::PhaseRole, "phase",
         [](const Row& row) { return QVariant(localized(LocalWorkSummary::phaseLabelKey(row.phase))); }},
    };
    return roles;
}

} // namespace

LocalWorkRowsModel::LocalWorkRowsModel(QObject* parent) : RowListModel(workRoles(), parent) {}

void LocalWorkRowsModel::setCapabilities(std::vector<LocalCapabilitySnapshot> capabilities)
{
    resetRowsWhenChanged(capabilities);
}

void LocalWorkRowsModel::refreshTexts()
{
    // Both roles carry localized text; a further role with such text has to be listed here too.
    allRowsChanged({LabelRole, PhaseRole});
}

} // namespace qm
