// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a store finds under a record's name and cannot read, for the tests
// that show it skipped and set aside while the rest loads. Header-only.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qm::test {

enum class Unreadable {
    fifo,     // its open would wait for a writer for ever
    linkLoop, // a link to itself: every open fails with ELOOP
    damaged,  // a record cut off halfway
};

inline constexpr Unreadable everyUnreadable[] = {Unreadable::fifo, Unreadable::linkLoop, Unreadable::damaged};

inline const char* nameOf(Unreadable kind)
{
    switch (kind) {
    case Unreadable::fifo: return "a FIFO";
    case Unreadable::linkLoop: return "a link loop";
    case Unreadable::damaged: return "a damaged record";
    }
    return "?";
}

// Puts `kind` at `path`; `record` is the whole record a damaged one is cut from.
inline void plantUnreadable(Unreadable kind, const QString& path, const QByteArray& record = "{\"id\": \"x\"}")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    switch (kind) {
    case Unreadable::fifo:
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
        return;
    case Unreadable::linkLoop:
        ASSERT_TRUE(QFile::link(QFileInfo(path).fileName(), path)) << path.toStdString();
        return;
    case Unreadable::damaged: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(record.left(record.size() / 2));
        return;
    }
    }
}

// The names in `folder` (hidden ones too) that begin with `prefix`.
inline QStringList entriesStartingWith(const QString& folder, const QString& prefix)
{
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (name.startsWith(prefix))
            found << name;
    }
    return found;
}

} // namespace qm::test
