// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/repack/EPUBResumeIdentity.h"

#include <QString>

#include <optional>

namespace qm::DocumentRepacker {

// Where one book run keeps its work between runs: the unpacked book (the
// scratch tree), the hidden state folder beside the output with one marker
// per finished chapter, and the resume manifest inside it.
struct EPUBResumeLocations {
    QString scratchDirectory;
    QString stateDirectory;
    QString manifestURL;

    bool operator==(const EPUBResumeLocations& other) const = default;
};

// The run's folders, named by the stable hash of the identity's canonical
// text: root/"ostrel-epub-"key, and ".ostrel-state-"key beside the output.
// Without a root, the scratch trees live in "epub-resume" of the application's
// data folder (the first of Quillmarsh, Ostrel, Lanterwick that holds one).
// `outputFolder`, when given, is the path the state folder is reached through
// instead of the output's own folder: a folder the caller opened once (such as
// /proc/self/fd/N), so that a link put in place of the output's folder later
// is never followed. Changes nothing on disk; never fails.
EPUBResumeLocations resumeLocations(const EPUBResumeIdentity& identity, const std::optional<QString>& root = {},
                                    const QString& outputFolder = QString());

// Removes the run's state folder, then its scratch tree (both found as
// resumeLocations finds them). Throws Error `repackFailed` "could not clear
// EPUB resume cache <name>: ..." at the first folder that cannot be removed,
// leaving the later one alone.
void clearEPUBResumeCache(const EPUBResumeIdentity& identity, const std::optional<QString>& root = {},
                          const QString& outputFolder = QString());

} // namespace qm::DocumentRepacker
