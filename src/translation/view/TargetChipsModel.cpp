// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/TargetChipsModel.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/types/TranslationLanguage.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

TargetChipsModel::TargetChipsModel(QObject* parent) : QAbstractListModel(parent)
{
    InterfaceLanguage::followChanges(this, [this] {
        if (!m_codes.isEmpty())
            emit dataChanged(index(0), index(rowCount() - 1), {RemoveLabelRole});
    });
}

int TargetChipsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_codes.size());
}

QVariant TargetChipsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const QString& code = m_codes.at(index.row());
    switch (role) {
    case CodeRole: return code;
    case DisplayNameRole: return translationLanguageDisplayName(code);
    case RemoveLabelRole:
        return formatPlaceholders(localized(u"Remove %@ from target languages"_qs), {translationLanguageDisplayName(code)});
    default: return {};
    }
}

QHash<int, QByteArray> TargetChipsModel::roleNames() const
{
    return {{CodeRole, "code"}, {DisplayNameRole, "displayName"}, {RemoveLabelRole, "removeLabel"}};
}

void TargetChipsModel::setCodes(const QStringList& sortedCodes)
{
    if (sortedCodes == m_codes)
        return;
    beginResetModel();
    m_codes = sortedCodes;
    endResetModel();
}

} // namespace qm
