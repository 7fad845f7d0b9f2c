// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/ReviewRowsModel.h"

#include <algorithm>

namespace qm {

// Presents source and translated paragraphs side by side as a flat list, with as many rows as the
// longer of the two. New contents replace the old whole: a changed row count resets the model,
// otherwise only rows that differ are announced.
int ReviewRowsModel::rowsOf(const Contents& contents)
{
    return int(std::max(contents.source.size(), contents.translated.size()));
}

int ReviewRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rowsOf(m_contents);
}

QVariant ReviewRowsModel::cell(const Contents& contents, int row, int role) const
{
    switch (role) {
    // value() gives an empty string past the end of the shorter list. With 2 sources and 3
    // translations, row 2 has an empty source and cannot be retranslated.
    case SourceRole: return contents.source.value(row);
    case TranslatedRole: return contents.translated.value(row);
    case CanRetranslateRole: return contents.editable && row < contents.source.size();
    case IsRetranslatingRole: return contents.retranslatingRow == row;
    default: return {};
    }
}

QVariant ReviewRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    return cell(m_contents, index.row(), role);
}

QHash<int, QByteArray> ReviewRowsModel::roleNames() const
{
    return {{SourceRole, "sourceText"},
            {TranslatedRole, "translatedText"},
            {CanRetranslateRole, "canRetranslate"},
            {IsRetranslatingRole, "isRetranslating"}};
}

void ReviewRowsModel::setContents(Contents contents)
{
    if (contents == m_contents)
        return;
    if (rowsOf(contents) != rowsOf(m_contents)) {
        beginResetModel();
        m_contents = std::move(contents);
        endResetModel();
        return;
    }
    // The old contents are kept to compare cell by cell. If only the retranslating row moves from
    // 1 to 4, just those two rows signal a change.
    const Contents before = std::exchange(m_contents, std::move(contents));
    const QList<int> roles{SourceRole, TranslatedRole, CanRetranslateRole, IsRetranslatingRole};
    for (int row = 0; row < rowsOf(m_contents); ++row) {
        const bool same = std::all_of(roles.begin(), roles.end(),
                                      [&](int role) { return cell(before, row, role) == cell(m_contents, row, role); });
        if (!same)
            emit dataChanged(index(row), index(row));
    }
}

} // namespace qm
