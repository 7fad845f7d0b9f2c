// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qm {
namespace ButtonRoles {
Q_NAMESPACE
QML_NAMED_ELEMENT(ButtonRole)

// The optional role a button is given: no role, cancel, or destructive. The
// button styles draw a destructive button in the danger colour; the cancel role
// looks exactly like no role.
enum class ButtonRole { None, Cancel, Destructive };
Q_ENUM_NS(ButtonRole)
} // namespace ButtonRoles

using ButtonRole = ButtonRoles::ButtonRole;

} // namespace qm
