// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

namespace qm {

// One program whose audio can be picked: its id, its name (the id when it
// gives none) and its icon from the icon theme (null when it names none).
struct RunningAppEntry {
    QString bundleID;
    QString name;
    QIcon icon;
    QString iconName;
};

} // namespace qm
