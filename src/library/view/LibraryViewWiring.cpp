// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/LibraryViewWiring.h"

#include "core/AppContext.h"
#include "library/view/LibraryEditingState.h"

namespace qm {

LibraryEditingState& wireLibraryView(AppContext& context)
{
    // The shared flag lives for the whole process; the context only borrows it.
    LibraryEditingState& editing = LibraryEditingState::shared();
    context.libraryEditing = std::shared_ptr<LibraryEditingControl>(&editing, [](LibraryEditingControl*) {});
    return editing;
}

} // namespace qm
