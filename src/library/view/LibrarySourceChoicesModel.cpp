// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/LibrarySourceChoicesModel.h"

#include "core/Localization.h"
#include "ui/InterfaceLanguage.h"

#include <array>

namespace qm {
namespace {

// Serves the source filter menu from a fixed table, whose index is both the model row and the
// meaning of m_current. Names are translated on each read, so a language change only has to
// announce that they differ. setCurrent() turns a value into a row and tells the views which check
// marks moved.
struct Choice {
    const char* name;
    const char* value;
};

constexpr std::array<Choice, 5> choices{{
    {"All", ""},
    {"Voice Memo", "voiceMemo"},
    {"Dictation", "dictation"},
    {"File", "file"},
    {"URL", "url"},
}};

QString choiceName(int row)
{
    return localized(QString::fromUtf8(choices[static_cast<std::size_t>(row)].name));
}

} // namespace

LibrarySourceChoicesModel::LibrarySourceChoicesModel(QObject* parent) : QAbstractListModel(parent)
{
    InterfaceLanguage::followChanges(this, [this] {
        emit dataChanged(index(0), index(rowCount() - 1), {NameRole});
        emit currentChanged();
    });
}

int LibrarySourceChoicesModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is one of the entries, and those have no children.
    return parent.isValid() ? 0 : static_cast<int>(choices.size());
}

QVariant LibrarySourceChoicesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case NameRole: return choiceName(index.row());
    case ValueRole: return QString::fromLatin1(choices[static_cast<std::size_t>(index.row())].value);
    case CheckedRole: return index.row() == m_current;
    default: return {};
    }
}

QHash<int, QByteArray> LibrarySourceChoicesModel::roleNames() const
{
    return {{NameRole, "name"}, {ValueRole, "value"}, {CheckedRole, "current"}};
}

void LibrarySourceChoicesModel::setCurrent(const QString& value)
{
    // Row 0 stands unless a value matches, so an unknown value selects the first entry.
    int found = 0;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (value == QLatin1String(choices[i].value))
            found = static_cast<int>(i);
    }
    if (found == m_current)
        return;
    const int previous = m_current;
    // Set before the signals, because a view that reads CheckedRole in response compares against
    // m_current.
    m_current = found;
    // Both rows change: going from "file" to "url" unchecks row 3 and checks row 4.
    emit dataChanged(index(previous), index(previous), {CheckedRole});
    emit dataChanged(index(found), index(found), {CheckedRole});
    emit currentChanged();
}

QString LibrarySourceChoicesModel::currentName() const
{
    return choiceName(m_current);
}

} // namespace qm
