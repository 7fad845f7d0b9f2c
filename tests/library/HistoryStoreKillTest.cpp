// SPDX-License-Identifier: GPL-3.0-or-later
// kill -9 while the library saves, undoes a deletion or prunes old results: a
// child process runs the store's operations in a loop and is killed at a
// random point; afterwards every record is whole (its old or its new
// version), none is lost or doubled between the library and the Trash, and
// the next start leaves no temporary file behind.
#include "HistoryStoreFixture.h"
#include "support/EventLoop.h"

#include "base/AtomicFile.h"
#include "core/settings/SettingsKeys.h"
#include "library/LibraryIndex.h"
#include "library/ResultTrash.h"
#include "library/SemanticSearch.h"

#include <QHash>

#include <csignal>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qm::test {
namespace {

constexpr int kills = 40;

// A child process running `work`, which writes one line to its report
// descriptor after each step it finished. Once `work` calls `ready`, a
// one-shot timer of the child's own sends it SIGKILL after `delay`: the kill
// lands at a random point of the child's work, and the test itself never
// waits out a time, it waits for the child to be gone.
class KilledChild {
public:
    KilledChild(std::chrono::microseconds delay, const std::function<void(FILE* report)>& work)
    {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ends[0]);
            FILE* report = ::fdopen(ends[1], "w");
            ::setvbuf(report, nullptr, _IOLBF, 0);
            killDelay = delay;
            try {
                work(report);
            } catch (...) {
            }
            ::_exit(0);
        }
        ::close(ends[1]);
        m_report = ::fdopen(ends[0], "r");
    }
    ~KilledChild() { ::fclose(m_report); }

    // Called by `work` in the child once it may be killed.
    static void ready()
    {
        std::signal(SIGALRM, [](int) { ::kill(::getpid(), SIGKILL); });
        itimerval timer{};
        timer.it_value.tv_sec = static_cast<time_t>(killDelay.count() / 1'000'000);
        timer.it_value.tv_usec = static_cast<suseconds_t>(killDelay.count() % 1'000'000);
        if (timer.it_value.tv_sec == 0 && timer.it_value.tv_usec == 0)
            timer.it_value.tv_usec = 1; // a zero timer would never fire
        ::setitimer(ITIMER_REAL, &timer, nullptr);
    }

    // Reads the steps the child reported as finished until it is gone, and
    // checks that it ended by the kill.
    QList<QByteArray> finishedSteps()
    {
        QList<QByteArray> lines;
        char line[256];
        while (::fgets(line, sizeof line, m_report))
            lines.append(QByteArray(line).trimmed());
        int status = 0;
        EXPECT_EQ(::waitpid(m_pid, &status, 0), m_pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended before its kill, status " << status;
        return lines;
    }

private:
    static inline std::chrono::microseconds killDelay{0};
    pid_t m_pid = -1;
    FILE* m_report = nullptr;
};

class HistoryStoreKills : public HistoryStoreFixture {
protected:
    std::mt19937 random{20261218};

    std::chrono::microseconds killPoint(int latest = 10000)
    {
        return std::chrono::microseconds(std::uniform_int_distribution(0, latest)(random));
    }

    // The store as a started child has it: loaded, so deletion and undo work.
    std::unique_ptr<HistoryStore> childStore()
    {
        auto store = std::make_unique<HistoryStore>(dependencies());
        if (!pumpUntil([&] { return !store->isLoading(); }))
            ::_exit(1);
        return store;
    }

    // The files of every record in a folder, by id; a record that cannot be
    // read is a torn write and fails the test. The Trash keeps a record under
    // another name when its own is taken ("<id>.json-0001").
    QHash<QUuid, QStringList> recordsIn(const QString& folder, const QStringList& names)
    {
        QHash<QUuid, QStringList> found;
        for (const QFileInfo& entry : QDir(folder).entryInfoList(names, QDir::Files)) {
            try {
                found[historyfile::readItemFile(entry.filePath()).id].append(entry.filePath());
            } catch (const std::exception& error) {
                ADD_FAILURE() << "a record is not whole: " << entry.filePath().toStdString() << ": " << error.what();
            }
        }
        return found;
    }
    QHash<QUuid, QStringList> inLibrary() { return recordsIn(directory, {"*.json"}); }
    // A removal of many records moves them into one Trash entry, a folder
    // named after theirs: its records count as in the Trash too.
    QHash<QUuid, QStringList> inTrash()
    {
        QHash<QUuid, QStringList> found = recordsIn(trash + "/files", {});
        for (const QFileInfo& entry : QDir(trash + "/files").entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QHash<QUuid, QStringList> inEntry = recordsIn(entry.filePath(), {});
            for (auto it = inEntry.cbegin(); it != inEntry.cend(); ++it)
                found[it.key()] += it.value();
        }
        return found;
    }

    // The user takes a record back out of the Trash by hand.
    void restoreByHand(const QString& trashed, const HistoryItem& record)
    {
        QFile::remove(trash + "/info/" + QFileInfo(trashed).fileName() + ".trashinfo");
        QFile::remove(trashed);
        stored(record);
    }

    QStringList temporariesIn(const QString& folder) const
    {
        QStringList found;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (isAtomicWriteTemporaryName(name))
                found.append(name);
        }
        return found;
    }

    // The next start: once the file clock has passed the last kill, a store
    // loads and sweeps; what a killed save left must be gone then. A file's
    // stamp may be finer than the coarse clock and run a few milliseconds
    // ahead of it (more when the machine is busy), so the wait is for the
    // newest temporary's stamp too, not only for the clock at the kill.
    std::unique_ptr<HistoryStore> nextStart()
    {
        auto lastKill = fileStampNow();
        for (const QString& name : temporariesIn(directory)) {
            if (const auto stamp = lastModified(directory + u'/' + name))
                lastKill = std::max(lastKill, *stamp);
        }
        while (fileStampNow() <= lastKill)
            std::this_thread::yield();
        auto store = loadedStore();
        EXPECT_EQ(temporariesIn(directory), QStringList());
        return store;
    }

    std::vector<HistoryItem> seed(int count)
    {
        std::vector<HistoryItem> items;
        for (int i = 0; i < count; ++i) {
            HistoryItem one = item(QStringLiteral("item %1").arg(i), 60 * i);
            one.text = QStringLiteral("item %1 version 0").arg(i);
            items.push_back(stored(one));
        }
        return items;
    }
};

TEST_F(HistoryStoreKills, ASaveKilledAnywhereLeavesTheOldOrTheNewRecord)
{
    const std::vector<HistoryItem> items = seed(4);
    QHash<QUuid, int> version; // the last version known to be saved
    for (int kill = 1; kill <= kills; ++kill) {
        const int base = kill * 1000;
        KilledChild child(killPoint(), [&](FILE* report) {
            auto store = childStore();
            KilledChild::ready();
            for (int step = 1;; ++step) {
                for (HistoryItem edited : items) {
                    edited.text = edited.sourceName + QStringLiteral(" version %1").arg(base + step);
                    if (store->update(edited))
                        std::fprintf(report, "%s %d\n", qPrintable(edited.id.toString()), base + step);
                }
            }
        });
        for (const QByteArray& line : child.finishedSteps())
            version[QUuid(QString::fromLatin1(line.split(' ').value(0)))] = line.split(' ').value(1).toInt();

        const auto records = inLibrary();
        for (const HistoryItem& seeded : items) {
            ASSERT_EQ(records.value(seeded.id).size(), 1) << "kill " << kill;
            // The one save that may have been under way: the next version of
            // this run, or its first one.
            const int saved = version.value(seeded.id);
            const int underWay = saved > base ? saved + 1 : base + 1;
            const QString text = historyfile::readItemFile(records.value(seeded.id).first()).text;
            const int onDisk = text.section(u' ', -1).toInt();
            EXPECT_TRUE(onDisk == saved || onDisk == underWay)
                << "kill " << kill << ": " << text.toStdString() << ", last saved " << saved;
            version[seeded.id] = onDisk;
        }
    }
    const auto store = nextStart();
    EXPECT_EQ(store->items().size(), items.size());
}

// One item deleted, or the whole library cleared, and put back by undo, over
// and over; the kill lands anywhere in the moves either way. The library is
// large enough for the clearing to move its records as one Trash entry.
TEST_F(HistoryStoreKills, ADeletionClearAllOrUndoKilledAnywhereKeepsEachRecordOnceInTheLibraryOrTheTrash)
{
    const std::vector<HistoryItem> items = seed(ResultTrash::Batch::setSize + 2);
    const struct {
        const char* name;
        std::function<void(HistoryStore&, int step)> remove;
    } operations[] = {
        {"delete one",
         [](HistoryStore& store, int step) {
             const std::vector<HistoryItem> listed = store.items();
             store.deleteItems({listed[std::size_t(step) % listed.size()].id}, QStringLiteral("Deleted"));
         }},
        {"clear all", [](HistoryStore& store, int) { store.clearAll(); }},
    };
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.name);
        for (int kill = 1; kill <= kills; ++kill) {
            KilledChild child(killPoint(), [&](FILE* report) {
                auto store = childStore();
                KilledChild::ready();
                for (int step = 0;; ++step) {
                    if (store->items().empty())
                        ::_exit(0);
                    operation.remove(*store, step);
                    // The removal's files move on the store's worker, and so
                    // do its undo's; each outcome is published on this thread.
                    QM_PUMP_UNTIL(!store->isRemoving());
                    store->undoLastDelete();
                    QM_PUMP_UNTIL(!store->isUndoing());
                    std::fputs("step\n", report);
                }
            });
            child.finishedSteps();

            const auto library = inLibrary();
            const auto trashed = inTrash();
            for (const HistoryItem& seeded : items) {
                EXPECT_EQ(library.value(seeded.id).size() + trashed.value(seeded.id).size(), 1)
                    << "kill " << kill << ": " << seeded.sourceName.toStdString() << " in the library "
                    << library.value(seeded.id).size() << " times, in the Trash " << trashed.value(seeded.id).size();
                // A kill between the move and its undo leaves the record
                // deleted; it is put back so that the next run has all of
                // them to work on.
                if (library.value(seeded.id).isEmpty() && trashed.value(seeded.id).size() == 1)
                    restoreByHand(trashed.value(seeded.id).first(), seeded);
            }
        }
    }
    const auto store = nextStart();
    EXPECT_EQ(store->items().size(), std::size_t(inLibrary().size()));
    // What a kill between a move's two steps left in the Trash went at the start.
    for (const QString& name : trashEntries("info")) {
        const QString entry = trash + "/files/" + name.chopped(QStringLiteral(".trashinfo").size());
        EXPECT_TRUE(QFileInfo::exists(entry) || QFileInfo(entry).isSymLink()) << name.toStdString() << " has no file";
    }
}

TEST_F(HistoryStoreKills, RetentionKilledAnywhereMovesEachOldRecordOnceAndKeepsTheRecentOnes)
{
    const std::vector<HistoryItem> recent = seed(3);
    QSet<QUuid> saved; // old results whose save had finished
    for (int kill = 1; kill <= kills; ++kill) {
        KilledChild child(killPoint(), [&, kill](FILE* report) {
            SettingsKeys::historyRetentionDays.write(UserDefaults::standard(), 1);
            auto store = childStore();
            KilledChild::ready();
            for (int step = 0;; ++step) {
                HistoryItem old = item(QStringLiteral("old %1.%2").arg(kill).arg(step), 3 * 86400);
                store->insertAtFront(old);
                if (store->save(old))
                    std::fprintf(report, "%s\n", qPrintable(old.id.toString()));
                store->pruneOldResults();
                QM_PUMP_UNTIL(!store->isRemoving());
            }
        });
        for (const QByteArray& line : child.finishedSteps())
            saved.insert(QUuid(QString::fromLatin1(line)));

        const auto library = inLibrary();
        const auto trashed = inTrash();
        for (const HistoryItem& kept : recent)
            EXPECT_EQ(library.value(kept.id).size(), 1) << "kill " << kill;
        QSet<QUuid> everywhere(saved);
        for (const QUuid& id : library.keys() + trashed.keys())
            everywhere.insert(id);
        for (const QUuid& id : everywhere) {
            EXPECT_EQ(library.value(id).size() + trashed.value(id).size(), 1)
                << "kill " << kill << ": " << id.toString().toStdString();
        }
    }
    nextStart();
}

// kill -9 while the library index is made or brought up to date, a batch of
// records per transaction as the first load writes it, while a record comes
// and goes: the record files are untouched, and the next load lists exactly
// what the files hold, trusting the index only where its stamps agree, and
// leaves a whole index behind that has forgotten the record that went.
TEST_F(HistoryStoreKills, AnIndexUpdateKilledAnywhereLeavesTheRecordsAndAnIndexTheNextLoadRepairs)
{
    const std::vector<HistoryItem> items = seed(200);
    const QString indexFile = home + QStringLiteral("/cache/Quillmarsh/library-index.sqlite");
    const std::vector<HistoryItem> truth = HistoryStore::loadItems(directory);
    QHash<QString, QByteArray> bytes;
    for (const QFileInfo& entry : QDir(directory).entryInfoList(QDir::Files))
        bytes.insert(entry.fileName(), readFile(entry.filePath()));
    const HistoryItem passing = item(QStringLiteral("passing"), 5);
    const QString passingFile = historyfile::filePath(directory, passing.id);
    for (int kill = 1; kill <= kills; ++kill) {
        // A load here takes some 5-35 ms: the kills land in the first few.
        KilledChild child(killPoint(100'000), [&](FILE* report) {
            KilledChild::ready();
            for (int step = 0;; ++step) {
                // Made from nothing, then brought up to date after some files changed.
                if (step % 2 == 0) {
                    QFile::remove(indexFile);
                    QFile::remove(indexFile + "-journal");
                } else {
                    for (int i = 0; i < 200; i += 7)
                        ::utimensat(AT_FDCWD, QFile::encodeName(historyfile::filePath(directory, items[i].id)).constData(), nullptr, 0);
                }
                if (step % 4 == 1) {
                    QFile file(passingFile);
                    if (file.open(QIODevice::WriteOnly))
                        file.write(historyfile::encode(passing, false));
                } else if (step % 4 == 3) {
                    QFile::remove(passingFile);
                }
                if (step % 3 == 0)
                    HistoryStore::loadItems(directory, nullptr, indexFile);
                else
                    HistoryStore::loadItemsInBatches(directory, indexFile, 16, [](auto&&...) {});
                std::fputs("step\n", report);
            }
        });
        child.finishedSteps();
        QFile::remove(passingFile);
        EXPECT_EQ(HistoryStore::loadItems(directory, nullptr, indexFile), truth) << "kill " << kill;
        EXPECT_EQ(LibraryIndex(indexFile).entryCount(), 200) << "kill " << kill;
    }
    for (const QFileInfo& entry : QDir(directory).entryInfoList(QDir::Files))
        EXPECT_EQ(readFile(entry.filePath()), bytes.value(entry.fileName())) << entry.fileName().toStdString();
    EXPECT_EQ(QDir(directory).entryList(QDir::Files).size(), bytes.size());
}

// kill -9 while the store saves edits with the index on: each item saved
// twice in quick succession while the index's worker waits, as on a loaded
// machine, so that it lags behind the files, and then left to catch up.
// After every kill the load through the index lists, for every item, the
// generation the record files hold.
TEST_F(HistoryStoreKills, EditsKilledAnywhereLeaveTheIndexAtTheRecordFilesGeneration)
{
    constexpr int indexKills = 100;
    const std::vector<HistoryItem> items = seed(2);
    QString body;
    for (int w = 0; w < 200; ++w)
        body += QStringLiteral(" word%1").arg(w % 997);
    const QString indexFile = LibraryIndex::defaultFile();
    const auto generationOf = [](const QString& text) { return text.section(u'\n', 0, 0).toStdString(); };
    int stale = 0;
    for (int kill = 1; kill <= indexKills; ++kill) {
        const int base = kill * 1000;
        KilledChild child(killPoint(200'000), [&](FILE*) {
            // The index's worker waits while the saves of a round are made.
            std::mutex gate;
            std::condition_variable opened;
            bool open = true;
            auto given = dependencies();
            given.beforeIndexChange = [&](const std::function<bool()>& stopping) {
                std::unique_lock lock(gate);
                opened.wait(lock, [&] { return open || stopping(); });
            };
            auto store = std::make_unique<HistoryStore>(given);
            if (!pumpUntil([&] { return !store->isLoading(); }))
                ::_exit(1);
            store->waitForIndex();
            for (int step = 0;; step += 2) {
                {
                    const std::lock_guard lock(gate);
                    open = false;
                }
                for (HistoryItem edited : items) {
                    for (const int save : {step, step + 1}) {
                        edited.text = edited.sourceName + QStringLiteral(" generation %1\n").arg(base + save) + body;
                        store->update(edited);
                    }
                }
                // The kill lands while the index catches up, or in a later round.
                if (step == 0)
                    KilledChild::ready();
                {
                    const std::lock_guard lock(gate);
                    open = true;
                }
                opened.notify_all();
                store->waitForIndex();
            }
        });
        child.finishedSteps();
        QHash<QUuid, QString> fromFiles;
        for (const HistoryItem& record : HistoryStore::loadItems(directory))
            fromFiles.insert(record.id, generationOf(record.text).c_str());
        const std::vector<HistoryItem> throughIndex = HistoryStore::loadItems(directory, nullptr, indexFile);
        EXPECT_EQ(throughIndex.size(), items.size()) << "kill " << kill;
        for (const HistoryItem& listed : throughIndex) {
            if (generationOf(listed.text) != fromFiles.value(listed.id).toStdString()) {
                ++stale;
                ADD_FAILURE() << "kill " << kill << ": the index lists " << generationOf(listed.text)
                              << ", the record file holds " << fromFiles.value(listed.id).toStdString();
            }
        }
    }
    EXPECT_EQ(stale, 0);
}

// kill -9 while the store writes the index's postings (after a load that
// made the index, or for an edit): the records stay whole, and the next
// start completes the postings, after which a search from the index ranks
// exactly as one over the texts.
TEST_F(HistoryStoreKills, PostingsKilledAnywhereAreCompletedByTheNextStart)
{
    std::vector<HistoryItem> items = seed(60);
    const QStringList words = {"harbour", "budget", "apple", "river", "lantern", "meadow", "orbit"};
    for (std::size_t i = 0; i < items.size(); ++i) {
        QString text;
        for (int w = 0; w < 600; ++w)
            text += words[(w * 7 + int(i)) % words.size()] + QLatin1Char(' ');
        items[i].text = text;
        stored(items[i]);
    }
    const QString indexFile = LibraryIndex::defaultFile();
    auto coordinator = LocalComputeCoordinator::create();
    for (int kill = 1; kill <= kills / 2; ++kill) {
        if (kill % 2)
            QFile::remove(indexFile); // the child makes it again and writes every posting
        KilledChild child(killPoint(), [&](FILE* report) {
            auto store = childStore();
            KilledChild::ready();
            for (int step = 0;; ++step) {
                HistoryItem edited = store->items()[std::size_t(step) % store->items().size()];
                edited.text = words[step % words.size()] + QStringLiteral(" changed ") + edited.text.left(2000);
                store->update(edited);
                store->waitForIndex();
                std::fputs("step\n", report);
            }
        });
        child.finishedSteps();
        EXPECT_EQ(inLibrary().size(), 60) << "kill " << kill;
        const auto store = nextStart();
        store->waitForIndex();
        ASSERT_TRUE(store->indexIsCurrent()) << "kill " << kill;
        std::vector<LibrarySearchInput> inputs;
        for (const HistoryItem& listed : store->items())
            inputs.push_back(LibrarySearchInput::of(listed));
        SemanticSearch fromTexts(SemanticSearch::Options{std::nullopt, nullptr, {}}, *coordinator);
        SemanticSearch fromIndex(SemanticSearch::Options{std::nullopt, nullptr, {}}, *coordinator);
        for (const QString& query : {QStringLiteral("harbour"), QStringLiteral("changed apple")})
            EXPECT_EQ(fromIndex.rankedMatches(query, inputs, indexFile), fromTexts.rankedMatches(query, inputs)) << "kill " << kill;
        EXPECT_EQ(fromIndex.indexedSearches(), 2u) << "kill " << kill;
    }
}

} // namespace
} // namespace qm::test
