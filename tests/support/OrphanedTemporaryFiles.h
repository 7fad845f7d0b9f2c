// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Leftovers of the atomic writer for the stores' sweep tests: a temporary file
// left by a write whose process was killed, and files whose names only look
// like one. Header-only, so each test links just the area it tests.

#include "base/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qm::test {

// Runs a real write to `path` in a child process that the system kills
// part-way through (its file-size limit is exceeded), so the temporary file
// stays behind exactly as the writer named it. Returns the names of the files
// the write left in the folder.
inline QStringList leftoversOfAKilledWrite(const QString& path)
{
    const QDir folder = QFileInfo(path).absoluteDir();
    const QStringList before = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const pid_t child = ::fork();
    if (child == 0) {
        const struct rlimit noCore {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        const struct rlimit limit {1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            writeFileAtomically(path, QByteArray(1 << 20, 'x'));
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
    QStringList left;
    for (const QString& name :
         folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!before.contains(name))
            left << name;
    }
    return left;
}

// Dates the item at `path` (a link itself, not followed) `seconds` back, as
// the next start finds what a killed run left: a start always comes after the
// kill, and a store's sweep leaves alone what this run may be writing.
inline void dateBack(const QString& path, int seconds = 60)
{
    struct timeval earlier[2] {};
    ::gettimeofday(&earlier[0], nullptr);
    earlier[0].tv_sec -= seconds;
    earlier[1] = earlier[0];
    EXPECT_EQ(::lutimes(QFile::encodeName(path).constData(), earlier), 0) << path.toStdString();
}

// The one temporary file a killed write to `path` left, dated a minute back.
inline QString leftoversOfAKilledWriteIn(const QString& path)
{
    const QStringList left = leftoversOfAKilledWrite(path);
    EXPECT_EQ(left.size(), 1);
    const QString leftover = QFileInfo(path).absolutePath() + u'/' + left.value(0);
    dateBack(leftover);
    return leftover;
}

// Makes entries beside `path` that a sweep of `path` must leave alone: other
// destinations' temporaries, near misses of the shape, and a link and a folder
// with exactly the shape. Returns their names.
inline QStringList makeLookalikeTemporaries(const QString& path)
{
    const QDir folder = QFileInfo(path).absoluteDir();
    const QString name = QFileInfo(path).fileName();
    const QString id = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QStringList files{
        QStringLiteral(".other.json.%1.tmp").arg(id),                 // another destination
        QStringLiteral("%1.%2.tmp").arg(name, id),                     // no leading dot
        QStringLiteral(".%1.tmp").arg(name),                           // no id
        QStringLiteral(".%1.%2.tmp").arg(name, id.left(31)),           // short id
        QStringLiteral(".%1.%2.tmp").arg(name, id.toUpper()),          // not the writer's digits
        QStringLiteral(".%1.%2.tmp.keep").arg(name, id),               // something added
        QStringLiteral(".x%1.%2.tmp").arg(name, id),                   // a longer destination name
        QStringLiteral("%1.corrupt").arg(name),
    };
    for (const QString& file : files) {
        QFile out(folder.filePath(file));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
        out.write("mine");
    }
    const QString link = QStringLiteral(".%1.%2.tmp").arg(name, QStringLiteral("1").repeated(32));
    EXPECT_TRUE(QFile::link(folder.filePath(files.first()), folder.filePath(link)));
    const QString subfolder = QStringLiteral(".%1.%2.tmp").arg(name, QStringLiteral("2").repeated(32));
    EXPECT_TRUE(folder.mkdir(subfolder));
    return files + QStringList{link, subfolder};
}

} // namespace qm::test
