// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchEvidenceCardListModel.h"

namespace qm {

namespace {

// One role per card key, numbered from the first user role.
const ResearchEvidenceCardListModel::RowRoles& cardRoles()
{
    // Built once, on the first call, and shared by every instance. A role's number is its key's
    // place in keys(): "evidenceID" at index 0 gets Qt::UserRole + 1 and "number" at index 12 gets
    // Qt::UserRole + 13.
    static const ResearchEvidenceCardListModel::RowRoles roles = [] {
        ResearchEvidenceCardListModel::RowRoles table;
        const QList<QByteArray>& keys = ResearchEvidenceCardListModel::keys();
        for (qsizetype i = 0; i < keys.size(); ++i) {
            // The reader lambda captures this string by value, so it stays valid after the loop
            // moves on.
            const QString key = QString::fromLatin1(keys[i]);
            table.push_back({Qt::UserRole + 1 + static_cast<int>(i), keys[i],
                             [key](const QVariantMap& card) { return card.value(key); }});
        }
        return table;
    }();
    return roles;
}

} // namespace

const QList<QByteArray>& ResearchEvidenceCardListModel::keys()
{
    // The order sets the role numbers, so a key put in the middle shifts all those after it.
    static const QList<QByteArray> names{"evidenceID", "title",      "sourceLine", "quote",        "contextBefore",
                                         "contextAfter", "reason",   "relationText", "note",       "tags",
                                         "isIncluded", "isExpanded", "number"};
    return names;
}

ResearchEvidenceCardListModel::ResearchEvidenceCardListModel(QObject* parent)
    : RowListModel(cardRoles(), parent)
{
}

void ResearchEvidenceCardListModel::setCards(std::vector<QVariantMap> cards)
{
    // Two cards are the same row when their "evidenceID" values are equal, whatever else differs
    // between them.
    const auto idOf = [](const QVariantMap& card) { return card.value(QStringLiteral("evidenceID")); };
    replaceRows(std::move(cards), [&](const QVariantMap& a, const QVariantMap& b) { return idOf(a) == idOf(b); });
}

void ResearchEvidenceCardListModel::setPager(Pager pager)
{
    // Compares all five fields, so an unchanged pager emits nothing.
    if (pager == m_pager)
        return;
    m_pager = std::move(pager);
    emit pagerChanged();
}

} // namespace qm
