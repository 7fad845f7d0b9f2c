// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace qm::test {

// The wiring fault `call` reports (a collaborator its object was made
// without), or "(no wiring fault)" when it reports none.
inline std::string wiringFaultOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::logic_error& error) {
        return error.what();
    }
    return "(no wiring fault)";
}

} // namespace qm::test
