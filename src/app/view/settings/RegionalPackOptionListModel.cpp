// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionalPackOptionListModel.h"

#include "core/Localization.h"

namespace qm {

namespace {

const RegionalPackOptionListModel::RowRoles& optionRoles()
{
    using Model = RegionalPackOptionListModel;
    using Row = RegionalPackOption;
    static const Model::RowRoles roles{
        Model::field(Model::ValueRole, "value", &Row::value),
        Model::field(Model::TitleRole, "title", &Row::title),
        Model::field(Model::DetailRole, "detail", &Row::detail),
        Model::field(Model::BadgeRole, "badge", &Row::badge),
        Model::field(Model::SelectedRole, "selected", &Row::selected),
        Model::field(Model::DimmedRole, "dimmed", &Row::dimmed),
        // Looked up when read, in the language of that moment.
        {Model::AccessibleValueRole, "accessibleValue",
         [](const Row& option) { return QVariant(localized(option.selected ? "Selected" : "Not selected")); }},
    };
    return roles;
}

} // namespace

RegionalPackOptionListModel::RegionalPackOptionListModel(QObject* parent) : RowListModel(optionRoles(), parent) {}

void RegionalPackOptionListModel::setOptions(const QList<RegionalPackOption>& options)
{
    // The rows are the card's fixed options, so a row stands for the option at its place.
    replaceRows({options.begin(), options.end()}, [](const RegionalPackOption&, const RegionalPackOption&) { return true; });
}

} // namespace qm
