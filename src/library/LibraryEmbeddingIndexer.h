// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/DeviceConditions.h"
#include "library/LibrarySearchInput.h"
#include "library/LibraryVectors.h"
#include "platform/EmbeddingProvider.h"
#include "resources/LocalComputeCoordinator.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace qm {

// Embeds the library's passages ahead of the searches, on a thread of its
// own: each item is cut as the search cuts it and its passages are embedded a
// batch at a time under the compute permit's lowest workload, so speech,
// dictation and the assistant take the machine between batches. The vectors
// go to LibraryVectors, which the search reads; an item whose vectors are
// all there (its fingerprint is the one it was finished with) is passed over,
// so a restart resumes where the work stopped and an edited item is embedded
// again alone, reusing the vectors of its unchanged passages; a removed
// item's vectors are dropped. Until the models are installed there is
// nothing to do; they are looked for again now and then and on wake().
class LibraryEmbeddingIndexer {
public:
    struct Options {
        std::shared_ptr<LibraryVectors> vectors;
        std::shared_ptr<const EmbeddingProvider> embeddings;
        // Without one the conditions count as nominal.
        DeviceConditions::Reader deviceConditions;
        // The languages whose models embed the library: the interface's.
        QStringList languages{QStringLiteral("en"), QStringLiteral("ru"), QStringLiteral("es")};
        // How often, with nothing to do, the models are looked for again, and
        // how long a hot or power-saving machine is left alone.
        std::chrono::milliseconds lookAgainAfter = std::chrono::seconds(30);
        // Passages embedded under one grant of the permit.
        int batchPassages = 16;
    };

    // The text every model embeds to tell which model it is.
    static constexpr auto probeText = "The quick brown fox jumps over the lazy dog.";

    LibraryEmbeddingIndexer(Options options, LocalComputeCoordinator& coordinator);
    // Stops the work after the current batch and waits for it.
    ~LibraryEmbeddingIndexer();
    LibraryEmbeddingIndexer(const LibraryEmbeddingIndexer&) = delete;
    LibraryEmbeddingIndexer& operator=(const LibraryEmbeddingIndexer&) = delete;

    // The library's items now, newest first: they are embedded in this order.
    // Any thread; cheap (the texts are shared, not copied).
    void setItems(std::vector<LibrarySearchInput> items);
    // Looks for the models again now (after a pack was installed).
    void wake();
    // Asks the work to end after the current batch, without waiting; any thread.
    void requestStop();
    // Ends the work and waits for it, as the destructor does; idempotent.
    void stop();

    // For tests and the benchmark: waits until every item given is embedded
    // under every model found (true), or the time is up.
    bool waitUntilIdle(std::chrono::milliseconds timeout);
    std::uint64_t passagesEmbedded() const { return m_passagesEmbedded.load(); }
    std::uint64_t itemsFinished() const { return m_itemsFinished.load(); }

private:
    // A model in use: its key in LibraryVectors and the language it is asked through.
    struct UsedModel {
        QString key;
        QString language;
    };
    enum class Outcome { done, interrupted, paused };

    void run(std::stop_token stop);
    Outcome pass(const std::vector<LibrarySearchInput>& items, std::uint64_t generation, std::stop_token stop,
                 bool& modelMissing);
    std::vector<UsedModel> findModels(std::stop_token stop, bool& modelMissing);
    // One item being embedded: its passages cut, and how many were embedded.
    struct PendingItem {
        LibraryVectors::FinishedItem finished;
        QStringList embedTexts;
        qsizetype taken = 0;
    };
    PendingItem prepare(const LibrarySearchInput& item, const QByteArray& fingerprint) const;
    void embedBatch(const std::vector<std::pair<PendingItem*, qsizetype>>& batch, const std::vector<UsedModel>& models,
                    std::stop_token stop);
    QByteArray fingerprintOf(const LibrarySearchInput& item, const QByteArray& modelsDigest);
    bool superseded(std::uint64_t generation) const;
    DeviceConditions deviceConditions() const;

    Options m_options;
    LocalComputeCoordinator& m_coordinator;
    std::atomic<std::uint64_t> m_passagesEmbedded = 0;
    std::atomic<std::uint64_t> m_itemsFinished = 0;

    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::vector<LibrarySearchInput> m_items;
    std::uint64_t m_generation = 0;     // counts setItems and wake
    std::uint64_t m_doneGeneration = 0; // the last generation embedded whole
    bool m_started = false;             // setItems was called once

    // The content digest of each item by its text (shared, so unchanged while equal).
    QHash<QUuid, std::pair<QString, QByteArray>> m_contentDigests;
    std::jthread m_worker;
};

} // namespace qm
