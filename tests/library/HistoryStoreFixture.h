// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItemFile.h"
#include "library/HistoryStore.h"
#include "support/EventLoop.h"
#include "support/TemporaryHome.h"
#include "support/fakes/FakeTranscriptMirror.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <memory>

namespace qm::test {

// A library folder and a readable mirror in the test home (whose XDG data
// folder holds the Trash), a fake mirror writer and a fixed clock.
class HistoryStoreFixture : public ::testing::Test {
protected:
    QString home = TemporaryHome::current().path();
    QString directory = home + QStringLiteral("/library/history");
    QString mirrorRoot = home + QStringLiteral("/Documents/Quillmarsh/History");
    QString trash = home + QStringLiteral("/.local/share/Trash");
    QDateTime clock = QDateTime(QDate(2025, 3, 1), QTime(12, 0, 0), Qt::UTC);
    std::shared_ptr<FakeTranscriptMirror> mirror = std::make_shared<FakeTranscriptMirror>();

    HistoryStore::Dependencies dependencies()
    {
        HistoryStore::Dependencies result;
        result.directory = directory;
        result.mirrorDirectory = mirrorRoot;
        result.now = [this] { return clock; };
        return result;
    }

    // A store whose first load has not been applied yet.
    std::unique_ptr<HistoryStore> startStore(HistoryStore::Dependencies given)
    {
        auto store = std::make_unique<HistoryStore>(std::move(given));
        store->setMirror(mirror);
        return store;
    }
    std::unique_ptr<HistoryStore> loadedStore(HistoryStore::Dependencies given)
    {
        auto store = startStore(std::move(given));
        waitForLoad(*store);
        return store;
    }
    std::unique_ptr<HistoryStore> loadedStore() { return loadedStore(dependencies()); }
    // Waits for the first load and the retention sweep that follows it.
    static void waitForLoad(const HistoryStore& store)
    {
        EXPECT_TRUE(QM_PUMP_UNTIL(!store.isLoading() && !store.isRemoving()));
    }
    // Waits until the removals' file work has ended and its outcome is published.
    static void waitForRemovals(const HistoryStore& store)
    {
        EXPECT_TRUE(QM_PUMP_UNTIL(!store.isRemoving()));
    }
    // Undoes the last removal and waits until its outcome is published.
    static void undoAndWait(HistoryStore& store)
    {
        store.undoLastDelete();
        EXPECT_TRUE(QM_PUMP_UNTIL(!store.isUndoing()));
    }
    // Removes through the store and waits for the outcome: true when every
    // one of the items has left the list.
    static bool removeAndWait(HistoryStore& store, const QList<QUuid>& ids, const QString& label)
    {
        const bool started = store.deleteItems(ids, label);
        waitForRemovals(store);
        return started && std::none_of(store.items().begin(), store.items().end(),
            [&](const HistoryItem& listed) { return ids.contains(listed.id); });
    }

    HistoryItem item(const QString& name, qint64 secondsAgo, std::optional<QString> folder = std::nullopt)
    {
        HistoryItem result;
        result.createdAt = clock.addSecs(-secondsAgo);
        result.sourceName = name;
        result.sourceType = HistorySource::url;
        result.model = QStringLiteral("base");
        result.text = name + QStringLiteral(" text");
        result.folderName = folder;
        if (folder)
            result.folderID = QUuid::createUuidV5(QUuid(), *folder);
        return result;
    }
    // Writes the item's record file (and its readable copy when asked).
    HistoryItem stored(HistoryItem given, bool readableCopy = false)
    {
        QDir().mkpath(directory);
        historyfile::writeItemFile(directory, given);
        if (readableCopy)
            writeFile(FakeTranscriptMirror::readablePath(given, mirrorRoot), given.text.toUtf8());
        return given;
    }
    static void writeFile(const QString& path, const QByteArray& contents)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QStringList trashEntries(const char* sub) const
    {
        return QDir(trash + QLatin1Char('/') + QLatin1String(sub)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    static QStringList names(const HistoryStore& store)
    {
        QStringList result;
        for (const HistoryItem& listed : store.items())
            result.append(listed.sourceName);
        return result;
    }
};

} // namespace qm::test
