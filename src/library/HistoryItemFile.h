// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QUuid>

namespace qm::historyfile {

// The item files of a library folder: one file per item, named by its
// upper-case id with ".json", directly in the folder.

QString fileName(const QUuid& id);
QString filePath(const QString& directory, const QUuid& id);
// The same path; for many items of one folder, without making its QDir each time.
QString filePath(const QDir& directory, const QUuid& id);

// The item's JSON with sorted keys; throws json::JsonError before producing
// anything when a number is not finite.
QByteArray encode(const HistoryItem& item, bool pretty);

// Writes the item's file atomically, replacing an earlier one. Throws the
// encoding error (json::JsonError) or the file error (AtomicWriteError); an
// item that cannot be encoded leaves the existing file untouched.
void writeItemFile(const QString& directory, const HistoryItem& item);

// The largest item file read: a transcript of many hours with every word's
// timing stays far below it, and a larger file is refused before it is parsed.
inline constexpr qint64 maximumItemFileBytes = 128 * 1024 * 1024;

// Reads and decodes one item file; throws json::JsonError or a file error text,
// also for a file larger than `maximumItemFileBytes` and for anything that is
// not a regular file (a link is followed to what it names).
HistoryItem readItemFile(const QString& path);

// True when the folder holds a file for the item's id that reads back as the
// same item (compared as compact sorted encodings, so at whole seconds). For
// an item whose text and segments were left out, its other fields and the
// outline of the file's are compared.
bool storedFileMatches(const QString& directory, const HistoryItem& item);

// The item with the text and segments of its file in the folder (normalised),
// its other fields as they are; the item itself when nothing was left out of
// it, and when its file cannot be read or holds another item (logged). Any
// thread.
HistoryItem withBody(const QString& directory, const HistoryItem& item);

} // namespace qm::historyfile
