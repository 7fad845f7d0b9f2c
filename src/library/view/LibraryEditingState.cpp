// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/LibraryEditingState.h"

namespace qm {

LibraryEditingState::LibraryEditingState(QObject* parent) : LibraryEditingControl()
{
    // The base is constructed without a parent, so it is set here.
    setParent(parent);
}

LibraryEditingState& LibraryEditingState::shared()
{
    // Nothing deletes this object, so it stays usable during static destruction.
    static auto* state = new LibraryEditingState();
    return *state;
}

void LibraryEditingState::setEditing(bool editing)
{
    if (m_isEditing == editing)
        return;
    m_isEditing = editing;
    emit changed();
}

} // namespace qm
