// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// The channels whose aggregates a removal or an undo is rewriting, named in
// a small file of the record folder while it does. A removal moves a
// channel's aggregate to the Trash before it writes the new one, and an undo
// puts records back before it rewrites theirs: a process killed in between
// leaves the aggregate missing or short. The next start finds the channels
// here and rebuilds their aggregates from the records. The file's name has
// no ".json": the load never takes it for a record. Used by one thread at a
// time (the store's removals' worker).
class PendingAggregates {
public:
    explicit PendingAggregates(QString directory);

    // Adds the channels to those named; a failure is logged (the work goes
    // on: only a kill in the middle needs the file).
    void add(const QStringList& folderNames) const;
    // Takes the channels off; the file goes once it names none.
    void remove(const QStringList& folderNames) const;
    // The channels named; none when there is no file or it cannot be read.
    QStringList names() const;

    static constexpr auto fileName = ".aggregates-being-rewritten";

private:
    void write(const QStringList& folderNames) const;

    QString m_path;
};

} // namespace qm
