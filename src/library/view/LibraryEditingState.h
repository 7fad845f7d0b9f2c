// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/LibraryEditingControl.h"

#include <QtQml/qqmlregistration.h>

namespace qm {

// Whether a transcript is being edited in the library. The transcript detail
// sets it while one of its editors is open; the list and the main window only
// read it. Main thread only.
class LibraryEditingState : public LibraryEditingControl {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The process keeps one editing state")
    Q_PROPERTY(bool isEditing READ isEditing WRITE setEditing NOTIFY changed)

public:
    explicit LibraryEditingState(QObject* parent = nullptr);

    // The process-wide instance, created on first use and never released.
    static LibraryEditingState& shared();

    bool isEditing() override { return m_isEditing; }
    // Emits `changed` only when the value differs.
    void setEditing(bool editing);

private:
    bool m_isEditing = false;
};

} // namespace qm
