// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchPassageGroupListModel.h"

#include "base/JsonFields.h"

namespace qm {

namespace {

// Turns groups of passages into the values a QML list reads by role. The table in groupRoles()
// pairs each role with its QML name and a reader, which is a function here or a field of the row,
// and the constructor hands it to the base model. Rows arrive as a whole page through setRows().
QVariant groupID(const ResearchPassageGroupListRow& row)
{
    return row.group.id().toString(QUuid::WithoutBraces);
}

QVariant groupObjectName(const ResearchPassageGroupListRow& row)
{
    return QStringLiteral("group-") + json::uuidText(row.group.id());
}

QVariant passageCount(const ResearchPassageGroupListRow& row)
{
    return static_cast<int>(row.group.evidence.size());
}

QVariant isSingle(const ResearchPassageGroupListRow& row)
{
    return row.group.evidence.size() == 1;
}

QVariant firstPassageID(const ResearchPassageGroupListRow& row)
{
    // Needs a group with at least one passage, since front() of an empty container is undefined;
    // firstQuote() relies on the same.
    return row.group.evidence.front().id.toString(QUuid::WithoutBraces);
}

QVariant firstQuote(const ResearchPassageGroupListRow& row)
{
    return row.group.evidence.front().quote;
}

const ResearchPassageGroupListModel::RowRoles& groupRoles()
{
    using Model = ResearchPassageGroupListModel;
    // Built at the first call and then shared by reference between the models.
    static const Model::RowRoles roles{
        {Model::GroupIDRole, "groupID", groupID},
        {Model::ObjectNameRole, "groupObjectName", groupObjectName},
        Model::field(Model::SourceNameRole, "sourceName", &Model::Row::sourceName),
        Model::field(Model::LocatorRole, "locator", &Model::Row::locator),
        {Model::PassageCountRole, "passageCount", passageCount},
        {Model::IsSingleRole, "isSingle", isSingle},
        {Model::FirstPassageIDRole, "firstPassageID", firstPassageID},
        Model::field(Model::HeaderRole, "header", &Model::Row::header),
        {Model::SourceLineRole, "sourceLine", [](const Model::Row& row) { return QVariant(Model::sourceLine(row)); }},
        {Model::FirstQuoteRole, "firstQuote", firstQuote},
        Model::field(Model::CardsRole, "cards", &Model::Row::cards),
        Model::field(Model::IsExpandedRole, "isExpanded", &Model::Row::isExpanded),
    };
    return roles;
}

} // namespace

ResearchPassageGroupListModel::ResearchPassageGroupListModel(QObject* parent)
    : RowListModel(groupRoles(), parent)
{
}

QString ResearchPassageGroupListModel::sourceLine(const Row& row)
{
    return row.locator.isEmpty() ? row.sourceName : row.sourceName + QStringLiteral(" · ") + row.locator;
}

void ResearchPassageGroupListModel::setRows(std::vector<Row> rows)
{
    replaceRows(std::move(rows), [](const Row& a, const Row& b) {
        // A row is the same only if its card model is too, so a group given another one counts as
        // a new row. A changed header or isExpanded leaves the row its identity.
        return a.group.id() == b.group.id() && a.cards == b.cards;
    });
}

} // namespace qm
