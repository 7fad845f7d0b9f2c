// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/SeenMessageStore.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

#include <sys/stat.h>

namespace qm {
namespace {

using Entries = SeenMessageStore::Entries;

// The guard's file in a folder of its own, which the store makes.
struct SeenFile {
    QTemporaryDir home;
    QString path() const { return home.filePath(QStringLiteral("PhoneLink/seen-messages.json")); }

    // What a new run of the application loads.
    Entries load() const
    {
        // A fresh store for each call, so the entries can come only from the file and not from an
        // earlier store's memory.
        SeenMessageStore store(path());
        std::optional<Entries> loaded;
        store.load([&](Entries entries) { loaded = std::move(entries); });
        // The entries arrive through a callback while the event loop is pumped. If it never comes,
        // the expectation fails and the empty fallback below keeps the test from reading an unset
        // optional.
        EXPECT_TRUE(QM_PUMP_UNTIL(loaded.has_value()));
        return loaded.value_or(Entries{});
    }
    void save(const Entries& entries) const
    {
        // The store is destroyed on return, which finishes the write. A load() right after save()
        // therefore finds the new file.
        SeenMessageStore store(path());
        store.save(entries);
    }
    mode_t mode(const QString& of) const
    {
        // The struct keyword is needed because stat also names the function called on the next
        // line.
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(of).constData(), &info), 0) << of.toStdString();
        // Drops the file type bits, so the result compares directly with 0600 or 0700.
        return info.st_mode & 0777;
    }
};

TEST(SeenMessageStore, TheLastSaveOfARunIsWhatTheNextRunLoadsFromAPrivateFile)
{
    SeenFile file;
    EXPECT_TRUE(file.load().isEmpty()) << "no file yet";
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    {
        SeenMessageStore store(file.path());
        // Two saves back to back: the second may be asked for while the first is still being
        // written, and the file must end up with the second set. The fractions .5 and .25 are
        // exact in binary, so comparing the loaded doubles with == is sound.
        store.save({{first, 800000000.5}});
        store.save({{first, 800000000.5}, {second, 800000010.25}});
    } // quitting lets the last write finish
    EXPECT_EQ(file.load(), (Entries{{first, 800000000.5}, {second, 800000010.25}}));
    EXPECT_EQ(file.mode(file.path()), 0600u);
    EXPECT_EQ(file.mode(QFileInfo(file.path()).absolutePath()), 0700u);
    // Hidden files are counted too, so a leftover whose name starts with a dot would make this 2.
    EXPECT_EQ(QDir(QFileInfo(file.path()).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary is left beside it";
}

TEST(SeenMessageStore, WhatCannotBeReadCountsAsNothingAndTheNextSaveReplacesIt)
{
    const QUuid kept = QUuid::createUuid();
    const QByteArray keptText = kept.toString(QUuid::WithoutBraces).toUpper().toLatin1();
    const struct {
        const char* name;
        QByteArray contents; // empty: a FIFO stands at the path
        Entries expected;
    } cases[] = {
        {"damaged JSON", "{\"" + keptText + "\": 8000", {}},
        {"not an object", "[1, 2, 3]", {}},
        {"a FIFO", {}, {}},
        {"bad entries among good ones",
         "{\"" + keptText + "\": 800000000, \"not-an-id\": 1, \"" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1()
             + "\": \"soon\"}",
         {{kept, 800000000.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeenFile file;
        // The store has not run yet in this case, so the folder must be made here before anything
        // can be planted in it.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file.path()).absolutePath()));
        if (c.contents.isEmpty()) {
            // A plain blocking open for reading would wait for a writer that never comes, so
            // load() also shows that the store does not hang on a pipe.
            ASSERT_EQ(::mkfifo(QFile::encodeName(file.path()).constData(), 0600), 0);
        } else {
            QFile out(file.path());
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.contents);
        }
        EXPECT_EQ(file.load(), c.expected);
        // A new id, so the comparison fails if the save merged with the old contents instead of
        // replacing them. In the FIFO case the save must also put a regular file where the pipe
        // stood.
        const Entries fresh{{QUuid::createUuid(), 800000100.0}};
        file.save(fresh);
        EXPECT_EQ(file.load(), fresh);
    }
}

} // namespace
} // namespace qm
