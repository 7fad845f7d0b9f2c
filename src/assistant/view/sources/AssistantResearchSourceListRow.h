// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUuid>

namespace qm {

// One research library source as the research sources sheet lists it.
struct AssistantResearchSourceListRow {
    QUuid id;
    QString title;
    QString author;
    bool checked = false;
    friend bool operator==(const AssistantResearchSourceListRow&, const AssistantResearchSourceListRow&) = default;
};

} // namespace qm
