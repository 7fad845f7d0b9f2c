// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/QuillmarshStatusTone.h"

#include "ui/Palette.h"

namespace qm {

// Maps each tone to a palette constant, unresolved so the caller picks the scheme; a value outside
// the enumeration gets the accent.
DynamicColor color(QuillmarshStatusTone tone)
{
    switch (tone) {
    case QuillmarshStatusTone::Information:
        return Palette::accent;
    case QuillmarshStatusTone::Success:
        return Palette::success;
    case QuillmarshStatusTone::Warning:
        return Palette::gold;
    case QuillmarshStatusTone::Danger:
        return Palette::danger;
    }
    return Palette::accent;
}

} // namespace qm
