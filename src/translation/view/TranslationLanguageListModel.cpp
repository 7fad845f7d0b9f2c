// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/TranslationLanguageListModel.h"

#include "core/types/TranslationLanguage.h"

namespace qm {

// Shows the shared language table as read-only rows and keeps only the selected codes itself.
// Cells are worked out from the table when read, and a new selection announces just the role that
// depends on it.
int TranslationLanguageListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(translationLanguages().size());
}

QVariant TranslationLanguageListModel::data(const QModelIndex& index, int role) const
{
    // The row is checked before the cast to an unsigned index, where a negative row would become a
    // huge one.
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const TranslationLanguage& language = translationLanguages()[std::size_t(index.row())];
    switch (role) {
    case CodeRole: return language.codeText();
    case NameRole: return QString::fromLatin1(language.englishName);
    case NativeRole: return QString::fromUtf16(language.nativeName);
    case MenuLabelRole: return language.menuLabel();
    case SelectedRole: return m_selected.contains(language.codeText());
    default: return {};
    }
}

QHash<int, QByteArray> TranslationLanguageListModel::roleNames() const
{
    return {{CodeRole, "code"},
            {NameRole, "name"},
            {NativeRole, "nativeName"},
            {MenuLabelRole, "menuLabel"},
            {SelectedRole, "selected"}};
}

void TranslationLanguageListModel::setSelected(const QStringList& codes)
{
    // The comparison includes order, so de, fr after fr, de still counts as a change.
    if (codes == m_selected)
        return;
    m_selected = codes;
    // Covers every row, without working out which check marks changed.
    emit dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
}

} // namespace qm
