// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace qm {

// The collaborator an object was given in its dependencies. An object never
// reaches for a process-wide instance in its place: the composition root hands
// each one what it works with, and one made without it is a wiring fault,
// reported here by name (`owner` and `name`, as in "ParakeetEngine" and
// "catalog") the first time it is needed.
template <typename T>
T& requiredCollaborator(T* collaborator, const char* owner, const char* name)
{
    if (collaborator == nullptr)
        throw std::logic_error(std::string(owner) + " was made without its " + name);
    return *collaborator;
}

} // namespace qm
