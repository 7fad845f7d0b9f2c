// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuChoicesModel.h"

#include "core/Localization.h"

#include <algorithm>

namespace qm {

// Serves a fixed list of choices to a QML menu and tracks which value is current. Neither titles
// nor checkmarks are stored per row: data() looks up the title and compares the value on each
// read, so a change needs only a dataChanged signal to make views read again. A current value that
// matches no choice is accepted, leaving no item checked and currentTitle() empty.
MenuChoicesModel::MenuChoicesModel(QList<Choice> choices, QObject* parent)
    : QAbstractListModel(parent), m_choices(std::move(choices))
{
}

int MenuChoicesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_choices.size());
}

QVariant MenuChoicesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_choices.size())
        return {};
    const Choice& choice = m_choices.at(index.row());
    switch (role) {
    case ValueRole: return choice.value;
    case TitleRole: return localized(choice.titleKey);
    case CheckedRole: return choice.value == m_current;
    default: return {};
    }
}

QHash<int, QByteArray> MenuChoicesModel::roleNames() const
{
    return {{ValueRole, "value"}, {TitleRole, "title"}, {CheckedRole, "isCurrent"}};
}

bool MenuChoicesModel::contains(const QString& value) const
{
    return std::any_of(m_choices.begin(), m_choices.end(), [&](const Choice& choice) { return choice.value == value; });
}

QString MenuChoicesModel::currentTitle() const
{
    for (const Choice& choice : m_choices) {
        if (choice.value == m_current)
            return localized(choice.titleKey);
    }
    return {};
}

void MenuChoicesModel::setCurrent(const QString& value)
{
    if (m_current == value)
        return;
    m_current = value;
    // Two rows can change, the old and the new current one, so the whole range is announced
    // instead of searching for them. An empty list has no valid first or last index to announce.
    if (!m_choices.isEmpty())
        emit dataChanged(index(0), index(int(m_choices.size()) - 1), {CheckedRole});
}

void MenuChoicesModel::retitle()
{
    if (!m_choices.isEmpty())
        emit dataChanged(index(0), index(int(m_choices.size()) - 1), {TitleRole});
}

} // namespace qm
