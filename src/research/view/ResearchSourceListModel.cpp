// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchSourceListModel.h"

#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "research/ResearchSource.h"
#include "research/view/ResearchSourceName.h"

namespace qm {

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

int ResearchSourceListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ResearchSourceListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case SourceIDRole:
        return row.id.toString(QUuid::WithoutBraces);
    case TitleRole:
        return row.title;
    case CharactersRole:
        return row.characters;
    case ImportNoteRole:
        return row.importNote;
    case AuthorRole:
        return row.author;
    case HasOriginalRole:
        return row.hasOriginal;
    case CheckedRole:
        return m_checked.contains(row.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> ResearchSourceListModel::roleNames() const
{
    return {{SourceIDRole, "sourceID"},       {TitleRole, "title"},           {CharactersRole, "characters"},
            {ImportNoteRole, "importNote"},   {AuthorRole, "author"},         {HasOriginalRole, "hasOriginal"},
            {CheckedRole, "ticked"}};
}

void ResearchSourceListModel::setRows(std::vector<Row> rows)
{
    if (rows == m_rows)
        return;
    const bool sameIDs = rows.size() == m_rows.size()
                         && std::equal(rows.begin(), rows.end(), m_rows.begin(),
                                       [](const Row& a, const Row& b) { return a.id == b.id; });
    if (sameIDs) {
        // Details changed (a title, an author): the delegates stay.
        m_rows = std::move(rows);
        emit dataChanged(index(0), index(count() - 1));
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    emit countChanged();
}

void ResearchSourceListModel::setChecked(const QSet<QUuid>& checked)
{
    if (checked == m_checked)
        return;
    const QSet<QUuid> before = std::exchange(m_checked, checked);
    for (int i = 0; i < count(); ++i) {
        const QUuid& id = m_rows[static_cast<std::size_t>(i)].id;
        if (before.contains(id) != m_checked.contains(id))
            emit dataChanged(index(i), index(i), {CheckedRole});
    }
}

} // namespace qm
