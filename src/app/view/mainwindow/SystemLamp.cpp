// SPDX-License-Identifier: GPL-3.0-or-later
#include "SystemLamp.h"

#include "core/Localization.h"

#include <algorithm>

namespace qm {

// Turns a lamp state into its text and tone, and merges two states into one. The texts are looked
// up at each call, so a caller has to ask again after a language change.
QString systemLampTitle(SystemLamp lamp)
{
    switch (lamp) {
    case SystemLamp::ready: return localized(QStringLiteral("Ready"));
    case SystemLamp::preparing: return localized(QStringLiteral("Preparing…"));
    case SystemLamp::failed: return localized(QStringLiteral("Needs attention"));
    }
    return {};
}

QString systemLampSummary(SystemLamp lamp)
{
    switch (lamp) {
    case SystemLamp::ready:
        return localized(QStringLiteral("Local AI is ready. Quillmarsh selected the strongest setup this computer can run."));
    case SystemLamp::preparing:
        return localized(QStringLiteral("Quillmarsh is preparing the local capabilities selected for this computer."));
    case SystemLamp::failed:
        return localized(QStringLiteral("Local AI needs attention. Open Models & Quality to repair it."));
    }
    return {};
}

QuillmarshStatusTone systemLampTone(SystemLamp lamp)
{
    switch (lamp) {
    case SystemLamp::ready: return QuillmarshStatusTone::Success;
    case SystemLamp::preparing: return QuillmarshStatusTone::Warning;
    case SystemLamp::failed: return QuillmarshStatusTone::Danger;
    }
    // A value outside the three cases is drawn as the most severe one.
    return QuillmarshStatusTone::Danger;
}

// `std::max` compares the enumerators' values 0, 1 and 2, so ready and preparing give preparing.
// Reordering `SystemLamp` would change the result.
SystemLamp worstLamp(SystemLamp a, SystemLamp b)
{
    // The cases are declared from the mildest to the most severe.
    return std::max(a, b);
}

} // namespace qm
