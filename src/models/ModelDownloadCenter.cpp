// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ModelDownloadCenter.h"

#include <algorithm>

namespace qm {

ModelDownloadCenter::ModelDownloadCenter(QObject* parent)
    : QObject(parent)
{
}

ModelDownloadCenter& ModelDownloadCenter::shared()
{
    static ModelDownloadCenter* center = new ModelDownloadCenter;
    return *center;
}

void ModelDownloadCenter::setItems(QList<Item> items)
{
    m_items = std::move(items);
    emit itemsChanged();
}

void ModelDownloadCenter::append(Item item)
{
    m_items.append(std::move(item));
    emit itemsChanged();
}

void ModelDownloadCenter::removeAll(const QString& id)
{
    const auto removed = m_items.removeIf([&](const Item& item) { return item.id == id; });
    if (removed > 0)
        emit itemsChanged();
}

void ModelDownloadCenter::update(const QString& id, std::optional<double> fraction, const QString& note)
{
    const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const Item& item) { return item.id == id; });
    if (it == m_items.end())
        return;
    it->fraction = fraction;
    if (!note.isEmpty())
        it->note = note;
    emit itemsChanged();
}

} // namespace qm
