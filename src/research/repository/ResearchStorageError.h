// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// A file operation of the research storage failed, or the recovery of an
// interrupted source deletion found a state it cannot settle. `path` is the
// item concerned, relative to the storage folder where it lies inside it, so
// the user's message names the file without the whole home folder.
class ResearchStorageError : public std::runtime_error {
public:
    enum class Code {
        fileExists,  // the item is in two places at once, or a target is taken
        noSuchFile,  // the item is in neither place
        corruptFile, // a record or plan cannot be read or names something it must not
        fileSystem,  // a folder, write, move or removal failed
    };

    ResearchStorageError(Code code, QString path, const QString& detail = {});

    Code code() const { return m_code; }
    const QString& path() const { return m_path; }
    // The English sentence of the code with the path filled in.
    QString message() const;
    // The same in the interface language; any thread.
    QString localizedDescription() const;

private:
    Code m_code;
    QString m_path;
};

} // namespace qm
