// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchCountCardListModel.h"

namespace qm {

namespace {

// A card's source lines are a list model of their own, kept by this model.
const ResearchCountCardListModel::RowRoles& countCardRoles()
{
    using Model = ResearchCountCardListModel;
    static const Model::RowRoles roles{
        Model::idField(Model::CountIDRole, "countID", &Model::Row::id),
        Model::field(Model::TermRole, "term", &Model::Row::term),
        Model::field(Model::CaseRole, "caseLabel", &Model::Row::caseLabel),
        Model::field(Model::TotalRole, "total", &Model::Row::total),
        {Model::SourcesRole, "sources", {}},
    };
    return roles;
}

} // namespace

ResearchCountCardListModel::ResearchCountCardListModel(QObject* parent)
    : RowListModel(countCardRoles(), parent)
{
}

QVariant ResearchCountCardListModel::data(const QModelIndex& index, int role) const
{
    if (role != SourcesRole)
        return RowListModel::data(index, role);
    if (!rowAt(index))
        return {};
    return QVariant::fromValue(m_sources[static_cast<std::size_t>(index.row())]);
}

void ResearchCountCardListModel::setRows(std::vector<Row> rows)
{
    if (rows == this->rows())
        return;
    resetRows(std::move(rows), [this] {
        // The old lists go once the delegates that show them have gone.
        for (ResearchCountSourceListModel* old : m_sources)
            old->deleteLater();
        m_sources.clear();
        for (const Row& row : this->rows())
            m_sources.push_back(new ResearchCountSourceListModel(row.sources, this));
    });
}

} // namespace qm
