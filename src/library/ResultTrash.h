// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/FileIdentity.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qm {

// Moves result files to the Trash as one step that is rolled back on failure,
// and puts them back. Keeps no state; may be called from any thread. Errors are
// FileError (or the move operation's own) and carry no user text.
class ResultTrash {
public:
    struct Move {
        QString original; // standardised: absolute, "." and ".." resolved
        QString trashed;
        std::optional<FileIdentity> identity; // read at the Trash location after the move

        bool operator==(const Move&) const = default;
    };

    // The moves that were made and could not be put back automatically.
    class RecoveryRequired : public std::runtime_error {
    public:
        explicit RecoveryRequired(std::vector<Move> moves);
        const std::vector<Move>& moves() const { return m_moves; }
        // The caller's message; shown as it is.
        static QString description();

    private:
        std::vector<Move> m_moves;
    };

    // Moves one file to the Trash and returns its new path; throws on failure.
    using MoveOperation = std::function<QString(const QString& path)>;

    // The freedesktop Trash of the file's volume: the home Trash, with one
    // rename, for a file on its volume; otherwise the volume's own
    // (QFile::moveToTrash).
    static QString trashItem(const QString& path);

    // Moves every existing item of the list (first occurrence of a path only),
    // refusing symbolic links. On failure the moves of this call are put back
    // and the failure is thrown, or RecoveryRequired when that fails too.
    static std::vector<Move> moveToTrash(const QStringList& paths, const MoveOperation& move = trashItem,
        const FileStatReader& statReader = FileIdentity::systemFileStat);

    // Puts the moves back, last first, and removes their Trash info files. A
    // file already put back by hand counts as done when its identity matches.
    // Stops at the first failure and throws it.
    static void restore(const std::vector<Move>& moves, const FileStatReader& statReader = FileIdentity::systemFileStat);

    static QString standardized(const QString& path);
};

} // namespace qm
