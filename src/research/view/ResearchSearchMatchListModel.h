// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/statistics/ResearchTextSearch.h"
#include "ui/RowListModel.h"

#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The hits of the find-in-sources page on show: where each is (the source's
// name and its section) and its text with the context around it.
class ResearchSearchMatchListModel : public RowListModel<ResearchTextSearch::Match> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the research workspace")

public:
    enum Role { MatchIDRole = Qt::UserRole + 1, HeaderRole, BeforeRole, QuoteRole, AfterRole };

    explicit ResearchSearchMatchListModel(QObject* parent = nullptr);

    void setMatches(std::vector<ResearchTextSearch::Match> matches);
    const std::vector<ResearchTextSearch::Match>& matches() const { return rows(); }
    // "Source · section", or the source's name alone.
    static QString header(const ResearchTextSearch::Match& match);
};

} // namespace qm
