// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"

#include <QString>

namespace qm {

// The texts of the alert shown when writing an export fails (the library's
// exports and the subtitle editor's share it), in the interface language.

// The alert's message: "Export failed".
QString exportFailureTitle();

// The alert's informative text for the file `fileName` (the last component of
// its path): the sentence of the failure's cause when it carries one, else
// "Could not write <name>: <reason>" when technical detail is shown
// ("ui.showModelNames"), otherwise the plain advice to check permissions and
// free disk space, naming the file.
QString exportFailureText(const QString& fileName, const CausedFailure& failure);

} // namespace qm
