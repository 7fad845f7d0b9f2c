// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace qm {

// The form in which the window's views read an optional id: the id without
// braces, or empty text when there is none.
inline QString optionalIdText(const std::optional<QUuid>& id)
{
    return id ? id->toString(QUuid::WithoutBraces) : QString();
}

} // namespace qm
