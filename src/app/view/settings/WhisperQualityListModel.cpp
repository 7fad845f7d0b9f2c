// SPDX-License-Identifier: GPL-3.0-or-later
#include "WhisperQualityListModel.h"

#include <array>
#include <utility>

namespace qm {

// Feeds a QML list of speech models from three values that setModels() replaces together: the
// names, the one in use and a loading flag. Labels and the "canUse" state are not stored but
// worked out in data() on each read, so setModels() must announce every change that affects them.
// It resets the model when the names differ and otherwise only reports the two roles that depend
// on the other values.
QString WhisperQualityListModel::qualityLabel(const QString& modelName)
{
    // Order matters: a large turbo model is the fast one.
    static const std::array<std::pair<const char*, const char*>, 6> labels{{
        {"turbo", "Pro · fastest, accurate (recommended)"},
        {"large", "Pro · maximum accuracy"},
        {"medium", "Standard"},
        {"small", "Compact"},
        {"base", "Light"},
        {"tiny", "Tiny · fastest, lower accuracy"},
    }};
    // The words in the table are lower case, so the name is folded first: "Large-v3-Turbo"
    // contains both "turbo" and "large" and takes the label of "turbo", the earlier entry.
    const QString folded = modelName.toLower();
    for (const auto& [word, label] : labels) {
        if (folded.contains(QLatin1String(word)))
            return QString::fromUtf8(label);
    }
    return QStringLiteral("Speech engine");
}

int WhisperQualityListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children, so a valid parent has to report 0.
    return parent.isValid() ? 0 : static_cast<int>(m_names.size());
}

QVariant WhisperQualityListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_names.size())
        return {};
    const QString& name = m_names.at(index.row());
    switch (role) {
    case NameRole:
        return name;
    case LabelRole:
        return qualityLabel(name);
    case CurrentRole:
        return name == m_current;
    // False for every row while loading, and for the row already in use at any time.
    case CanUseRole:
        return !m_loading && name != m_current;
    default:
        return {};
    }
}

QHash<int, QByteArray> WhisperQualityListModel::roleNames() const
{
    return {{NameRole, "name"}, {LabelRole, "label"}, {CurrentRole, "current"}, {CanUseRole, "canUse"}};
}

void WhisperQualityListModel::setModels(const QStringList& names, const QString& current, bool loading)
{
    // Setting the same state again emits nothing, so views keep their delegates and scroll
    // position.
    if (names == m_names && current == m_current && loading == m_loading)
        return;
    // Rows may have been added, removed or reordered, which dataChanged cannot express. All three
    // values are assigned between begin and end, so views that read again after the reset see one
    // consistent state.
    if (names != m_names) {
        beginResetModel();
        m_names = names;
        m_current = current;
        m_loading = loading;
        endResetModel();
        return;
    }
    m_current = current;
    m_loading = loading;
    // With no rows the last index would be row -1, so nothing is emitted. Name and label are left
    // out of the roles because they depend on the names alone, which are unchanged here.
    if (!m_names.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(m_names.size()) - 1), {CurrentRole, CanUseRole});
}

} // namespace qm
