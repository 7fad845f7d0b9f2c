// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/RowListModel.h"

#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The cards one group of the passages pane shows now (its lone passage, or
// the page of an open group) and the group's page controls. A card whose
// passage stays changes in place, so a field being typed in keeps its focus.
class ResearchEvidenceCardListModel : public RowListModel<QVariantMap> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the research workspace")
    Q_PROPERTY(bool showsPager READ showsPager NOTIFY pagerChanged)
    Q_PROPERTY(int page READ page NOTIFY pagerChanged)
    Q_PROPERTY(QString pagerText READ pagerText NOTIFY pagerChanged)
    Q_PROPERTY(bool canShowPrevious READ canShowPrevious NOTIFY pagerChanged)
    Q_PROPERTY(bool canShowNext READ canShowNext NOTIFY pagerChanged)

public:
    struct Pager {
        bool shown = false;
        int page = 0;
        QString text;
        bool canPrevious = false;
        bool canNext = false;
        bool operator==(const Pager& other) const = default;
    };

    explicit ResearchEvidenceCardListModel(QObject* parent = nullptr);

    // The roles are the card's keys, "evidenceID" first.
    static const QList<QByteArray>& keys();

    void setCards(std::vector<QVariantMap> cards);
    const std::vector<QVariantMap>& cards() const { return rows(); }
    void setPager(Pager pager);
    bool showsPager() const { return m_pager.shown; }
    int page() const { return m_pager.page; }
    QString pagerText() const { return m_pager.text; }
    bool canShowPrevious() const { return m_pager.canPrevious; }
    bool canShowNext() const { return m_pager.canNext; }

signals:
    void pagerChanged();

private:
    Pager m_pager;
};

} // namespace qm
