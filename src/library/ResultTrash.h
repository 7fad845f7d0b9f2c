// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/FileIdentity.h"

#include <QHash>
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
    // With `identities` = byCaller the moves carry no identity yet: a caller
    // that moves many files reads them all at once with readIdentities
    // before it hands the moves on (a rename keeps the file's identity).
    enum class Identities { afterEachMove, byCaller };
    // With `examined` = byCaller the caller has looked at every path with
    // one lstat already and left out links and missing files, which a large
    // removal does for all its paths at once: no path is looked at again
    // before its move, and a move that fails because its file has gone since
    // counts as skipped, as it would have been here.
    enum class Examined { beforeEachMove, byCaller };
    static std::vector<Move> moveToTrash(const QStringList& paths, const MoveOperation& move = trashItem,
        const FileStatReader& statReader = FileIdentity::systemFileStat, Identities identities = Identities::afterEachMove,
        Examined examined = Examined::beforeEachMove);
    // Reads the identity of every move that has none, at its Trash location.
    static void readIdentities(std::vector<Move>& moves, const FileStatReader& statReader = FileIdentity::systemFileStat);

    // Puts the moves back, last first, and removes their Trash info files. A
    // file already put back by hand counts as done when its identity matches.
    // Stops at the first failure and throws it.
    static void restore(const std::vector<Move>& moves, const FileStatReader& statReader = FileIdentity::systemFileStat);

    static QString standardized(const QString& path);

    // A removal of many files moves them into the home Trash in sets: the
    // files of one folder that the removal takes at least `setSize` of go
    // into one Trash entry named after that folder, whose info file names the
    // folder as the place to put them back. One info file for the set instead
    // of one per file; each file keeps its own name, so the file manager's
    // restore of the entry merges them back into their folder, and
    // ResultTrash::restore puts each one back on its own. Files of the other
    // folders (and every file when the Trash is on another volume) take
    // trashItem. The set's info file reaches the disk before any file moves
    // into it, and finish() flushes the folders of every move once at the end:
    // a crash at any point leaves each file in its folder or in a set that
    // says where it came from.
    class Batch {
    public:
        static constexpr int setSize = 8;

        // The file-system calls a batch makes, for a test to fail the n-th.
        struct Calls {
            // Renames `from` (in the folder open at `fromFolder`) to `to`
            // (in `toFolder`) without replacing anything: 0 or the error
            // number. Both are whole paths; the system's call renames by
            // name within the open folders.
            std::function<int(int fromFolder, const QString& from, int toFolder, const QString& to)> rename;
            // fdatasync of an open file, fsync of an open folder: 0 or the
            // error number. Called from several threads at once.
            std::function<int(int descriptor)> sync;
        };
        static Calls systemCalls();

        // `paths`: every path the removal will move, to count them by folder
        // (a file of a folder with no set takes trashItem; any file of a
        // folder with a set goes into it, so a caller that wants a file in
        // an entry of its own moves it with trashItem itself);
        // `trash`: the home Trash (its "files" and "info" folders).
        Batch(const QStringList& paths, QString trash = homeTrash(), Calls calls = systemCalls());
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        // Moves one file; throws as trashItem does. A MoveOperation.
        QString move(const QString& path);
        MoveOperation operation() { return [this](const QString& path) { return move(path); }; }
        // Makes the moves so far durable: every folder a file left and every
        // set it went into, once. Throws FileError when a flush fails.
        void finish();

        static QString homeTrash();

    private:
        struct Set;
        void open(Set& set);
        void openAll();
        std::optional<QString> claimSetInfo(Set& set, int& attempt, const std::function<int(int)>& sync);
        int makeSetFolder(Set& set, const QString& name);
        int renameInto(Set& set, const QString& path, QString& to);

        QString m_trash;
        Calls m_calls;
        std::vector<Set> m_sets;
        QHash<QString, std::size_t> m_setOf; // folder → its set
    };
};

} // namespace qm
