// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QObject>

namespace qm {

// The library view's editing state, as the main window reaches it. `changed`
// follows every change of `isEditing`. Main thread only.
class LibraryEditingControl : public QObject, public FeatureRole {
    Q_OBJECT

public:
    // Whether the library is in its editing mode.
    virtual bool isEditing() = 0;

signals:
    void changed();
};

} // namespace qm
