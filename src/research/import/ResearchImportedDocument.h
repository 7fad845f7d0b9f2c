// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchBibliography.h"
#include "research/ResearchSourceSection.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace qm {

// A finished document import, handed to the research store and to the
// assistant's attachment import; set once.
struct ResearchImportedDocument {
    QString displayName; // the file name with its extension
    QString text;
    std::vector<ResearchSourceSection> sections;
    ResearchBibliography bibliography;
    QStringList warnings;
    QString originalDigest; // of the original, taken before its text was read
    QString originalPath;   // the file that was imported
    QString importNote;

    bool operator==(const ResearchImportedDocument&) const = default;
};

} // namespace qm
