// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <array>
#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <span>
#include <utility>
#include <vector>

namespace qm::library {

// The index's numbers of the search tokens, handed out on the threads that
// cut a library's texts while they are read: those the index holds keep
// theirs, each new one gets the next free number once. Numbering every token
// of a hundred thousand texts on the one thread that writes them was a fifth
// of that thread's work. Safe to call from any number of threads.
class TermNumbers {
public:
    explicit TermNumbers(const QHash<QString, qint64>& known);
    TermNumbers(const TermNumbers&) = delete;
    TermNumbers& operator=(const TermNumbers&) = delete;

    // A token's number: the one it had, or the next free one the first time
    // it is met.
    qint64 numbered(QStringView token);
    // The same for each of `tokens`, in their order: a cut item's distinct
    // tokens at once. Looking a token up in this thread's table missed the
    // processor's caches at nearly every token (the table is larger than a
    // core's own cache); knowing the tokens ahead, each one's slot and text
    // are fetched a few tokens early, so that the waits overlap.
    std::vector<qint64> numberedAll(std::span<const QStringView> tokens);
    // The numbers given out since the last call, each with its token, by
    // number: what the index's terms table is to be given before a posting
    // names them. Every number handed out before the call is among them, so
    // a segment whose items were cut before the call may name any of them.
    // Carrying each token's text with every item that holds it, for the few
    // tokens that are new, was a tenth of cutting a short text.
    std::vector<std::pair<qint64, QString>> takeNew();
    // One past the highest number given out so far.
    qint64 nextNumber() const { return m_next.load(); }

private:
    qint64 sharedNumberOf(const QString& token);
    qint64 numberedWithHash(QStringView token, quint32 hash);

    // Each thread keeps the numbers it was given last, of this instance
    // alone (told by `m_instance`, never used twice): a thread that cuts
    // texts looks up most tokens there without a lock. Under a shared lock,
    // every lookup wrote the lock's bytes, which moved between the cutting
    // threads' processors, and a tenth of a start without the index went
    // there. At most `localMost` a thread, the first it meets, which in
    // most texts are the common ones, in a table probed by the token's
    // units, so that a token met before costs neither a string nor a hash
    // of one.
    static constexpr qsizetype localMost = 8192;
    const quint64 m_instance;

    // Most tokens are known after the first texts: they are looked up under
    // a shared lock, which the threads that cut texts take at once.
    struct Shard {
        std::shared_mutex mutex;
        QHash<QString, qint64> numbers;
    };
    static constexpr std::size_t shardCount = 64;
    std::array<Shard, shardCount> m_shards;
    std::atomic<qint64> m_next;
    // The numbers given out and not yet taken (takeNew), with their tokens.
    std::mutex m_newMutex;
    std::vector<std::pair<qint64, QString>> m_new;
};

} // namespace qm::library
