// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/PendingAggregates.h"

#include "base/AtomicFile.h"
#include "base/BoundedRead.h"
#include "base/Json.h"
#include "core/QuillmarshLog.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

namespace qm {

namespace {

// Channel names of a removal; far more than any library holds.
constexpr qint64 maximumBytes = 64 * 1024 * 1024;

} // namespace

// Only builds the path; the folder is neither created nor checked here.
PendingAggregates::PendingAggregates(QString directory)
    : m_path(QDir(directory).filePath(QString::fromLatin1(fileName)))
{
}

QStringList PendingAggregates::names() const
{
    const std::optional<QByteArray> bytes = readRegularFile(m_path, maximumBytes, FinalLink::refuse);
    if (!bytes)
        return {};
    QStringList names;
    try {
        const QJsonValue document = json::parse(*bytes);
        // toArray() gives an empty array for any other kind of JSON value, so such a file yields
        // no names and logs nothing.
        for (const QJsonValue& name : document.toArray()) {
            // Entries that are not strings and repeats are dropped: ["a", 3, "a"] gives just "a".
            if (name.isString() && !names.contains(name.toString()))
                names.append(name.toString());
        }
    } catch (const json::JsonError&) {
        QuillmarshLog::history.error(QStringLiteral("HistoryStore: %1 could not be read.").arg(QString::fromLatin1(fileName)));
    }
    return names;
}

void PendingAggregates::add(const QStringList& folderNames) const
{
    // Starts from what the file already names, so channels left by an earlier, interrupted run
    // stay listed.
    QStringList all = names();
    bool added = false;
    for (const QString& name : folderNames) {
        // Checked against the growing list, so a name given twice in folderNames is added once.
        if (!all.contains(name)) {
            all.append(name);
            added = true;
        }
    }
    if (added)
        write(all);
}

void PendingAggregates::remove(const QStringList& folderNames) const
{
    QStringList left = names();
    const qsizetype before = left.size();
    left.removeIf([&](const QString& name) { return folderNames.contains(name); });
    // Also reached when there was no file to begin with; QFile::remove then merely returns false,
    // which is ignored.
    if (left.isEmpty()) {
        QFile::remove(m_path);
        return;
    }
    // An unchanged size means nothing was taken off: removing "c" from "a", "b" leaves 2 of 2, and
    // the file is not rewritten.
    if (left.size() != before)
        write(left);
}

void PendingAggregates::write(const QStringList& folderNames) const
{
    try {
        writeFileAtomically(m_path, json::write(QJsonArray::fromStringList(folderNames)), privateFileMode);
    } catch (const AtomicWriteError& error) {
        // The error ends here, so add and remove return normally and their callers get no sign
        // that the list was not saved.
        QuillmarshLog::history.error(QStringLiteral("HistoryStore: ") + QString::fromUtf8(error.what()));
    }
}

} // namespace qm
