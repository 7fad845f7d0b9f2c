// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

namespace qm::test {

// The text of what `work` threw ("" when it returned).
inline QString failureText(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace qm::test
