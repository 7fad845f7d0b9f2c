// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUuid>

namespace qm {

// One saved research collection as the research sources sheet lists it.
struct AssistantResearchCollectionListRow {
    QUuid id;
    QString title;
    QString detail;
    bool inThisChat = false;
    friend bool operator==(const AssistantResearchCollectionListRow&, const AssistantResearchCollectionListRow&) = default;
};

} // namespace qm
