// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchSourceListModel.h"

#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "research/ResearchSource.h"
#include "research/view/ResearchSourceName.h"

namespace qm {

namespace {

// Whether a source is ticked lives in the model (the ticks change apart from
// the sources), so that role has no value of the row's own.
const ResearchSourceListModel::RowRoles& sourceRoles()
{
    using Model = ResearchSourceListModel;
    static const Model::RowRoles roles{
        Model::idField(Model::SourceIDRole, "sourceID", &Model::Row::id),
        Model::field(Model::TitleRole, "title", &Model::Row::title),
        Model::field(Model::CharactersRole, "characters", &Model::Row::characters),
        Model::field(Model::ImportNoteRole, "importNote", &Model::Row::importNote),
        Model::field(Model::AuthorRole, "author", &Model::Row::author),
        Model::field(Model::HasOriginalRole, "hasOriginal", &Model::Row::hasOriginal),
        {Model::CheckedRole, "ticked", {}},
    };
    return roles;
}

} // namespace

ResearchSourceListModel::ResearchSourceListModel(QObject* parent)
    : RowListModel(sourceRoles(), parent)
{
}

ResearchSourceListModel::Row ResearchSourceListModel::rowOf(const ResearchSource& source)
{
    Row row;
    row.id = source.id;
    row.title = researchSourceName(source);
    row.characters = localizedCount(QStringLiteral("%d extracted characters"), source.text.size())
                         .replace(QStringLiteral("%d"), QString::number(source.text.size()));
    // Import notes are interface keys written by the importer.
    row.importNote = source.importNote.isEmpty() ? QString() : localized(source.importNote);
    row.author = source.bibliography.author;
    row.hasOriginal = source.originalRelativePath.has_value();
    return row;
}

QVariant ResearchSourceListModel::data(const QModelIndex& index, int role) const
{
    if (role != CheckedRole)
        return RowListModel::data(index, role);
    const Row* row = rowAt(index);
    return row ? QVariant(m_checked.contains(row->id)) : QVariant();
}

void ResearchSourceListModel::setRows(std::vector<Row> rows)
{
    // Details changed (a title, an author): the delegates stay.
    replaceRowsByID(std::move(rows));
}

void ResearchSourceListModel::setChecked(const QSet<QUuid>& checked)
{
    if (checked == m_checked)
        return;
    const QSet<QUuid> before = std::exchange(m_checked, checked);
    for (int i = 0; i < count(); ++i) {
        const QUuid& id = rows()[static_cast<std::size_t>(i)].id;
        if (before.contains(id) != m_checked.contains(id))
            emit dataChanged(index(i), index(i), {CheckedRole});
    }
}

} // namespace qm
