// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUuid>

namespace qm {

// One research as the workspace lists it: its title, the passage or
// exact-count summary and whether it is the selected one.
struct ResearchDossierListRow {
    QUuid id;
    QString title;
    QString summary;
    bool selected = false;
    bool operator==(const ResearchDossierListRow&) const = default;
};

} // namespace qm
