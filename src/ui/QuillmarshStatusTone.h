// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/DynamicColor.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qm {
namespace StatusTones {
Q_NAMESPACE
QML_NAMED_ELEMENT(QuillmarshStatusTone)

// The tone of a notice, sheet header or status panel. Enumerators start with a
// capital letter because QML only reaches enum values spelt that way.
enum class QuillmarshStatusTone { Information, Success, Warning, Danger };
Q_ENUM_NS(QuillmarshStatusTone)
} // namespace StatusTones

using QuillmarshStatusTone = StatusTones::QuillmarshStatusTone;

// The palette colour a tone is drawn in: the accent for information, then the
// success, gold (warning) and danger colours.
DynamicColor color(QuillmarshStatusTone tone);

} // namespace qm
