// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qm {
namespace ControlSizes {
Q_NAMESPACE
QML_NAMED_ELEMENT(ControlSize)

// The size class of controls in a container. The action button style draws its
// compact form at the small and mini sizes.
enum class ControlSize { Mini, Small, Regular, Large, ExtraLarge };
Q_ENUM_NS(ControlSize)
} // namespace ControlSizes

using ControlSize = ControlSizes::ControlSize;

} // namespace qm
