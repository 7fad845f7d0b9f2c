// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LibraryEmbeddingIndexer.h"

#include "base/CancellationError.h"
#include "library/BackgroundPermit.h"
#include "library/DocumentChunker.h"
#include "library/DocumentIndexer.h"
#include "library/LibraryIndex.h"
#include "library/LibrarySource.h"
#include "library/SemanticSearch.h"

#include <QCryptographicHash>
#include <QSet>

#include <algorithm>

namespace qm {
namespace {

// Keeps the vectors of the library's passages up to date from a worker thread. setItems and wake
// raise a generation counter under the mutex; run sees the change, copies the items and makes one
// pass over them, which forgets removed items, finds the models, and cuts and embeds what is not
// current. A pass checks the counter between batches and gives up when it has moved on. Vectors
// already put are found again through contains, so an abandoned pass costs little. Fingerprints
// decide which items are skipped.
std::vector<float> toFloats(const std::vector<double>& vector)
{
    return std::vector<float>(vector.begin(), vector.end());
}

QByteArray digestOf(const QString& title, const QString& text)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(title.toUtf8());
    // Marks where the title ends, so that moving characters between title and text cannot yield
    // the same input. The length is given because a zero byte would otherwise end the string at
    // once.
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    return hash.result();
}

// A record file's version, as the library index tells it apart from the next.
QByteArray stampDigest(const QString& title, const QString& recordFile)
{
    // Without a stamp the digest is empty, which fingerprintOf passes on and pass takes as a
    // reason to skip the item.
    const auto stamp = LibraryIndex::stampOf(recordFile);
    if (!stamp)
        return {};
    // The file's metadata stands for its contents here, so an unchanged record is recognised
    // without being read.
    const QString described = QStringLiteral("file %1 %2 %3 %4 %5 %6")
                                  .arg(recordFile)
                                  .arg(stamp->size)
                                  .arg(stamp->modifiedNs)
                                  .arg(stamp->changedNs)
                                  .arg(stamp->inode)
                                  .arg(stamp->device);
    return digestOf(title, described);
}

} // namespace

LibraryEmbeddingIndexer::LibraryEmbeddingIndexer(Options options, LocalComputeCoordinator& coordinator)
    : m_options(std::move(options))
    , m_coordinator(coordinator)
{
    // With a size of 0 a pass would take no passage and still report itself done.
    m_options.batchPassages = std::max(m_options.batchPassages, 1);
    // Started last, since run uses the other members from its first line.
    m_worker = std::jthread([this](std::stop_token stop) { run(stop); });
}

LibraryEmbeddingIndexer::~LibraryEmbeddingIndexer()
{
    stop();
}

void LibraryEmbeddingIndexer::requestStop()
{
    m_worker.request_stop();
    m_changed.notify_all();
}

void LibraryEmbeddingIndexer::stop()
{
    // Makes a second call, such as the destructor's after an explicit stop, do nothing.
    if (!m_worker.joinable())
        return;
    requestStop();
    m_worker.join();
}

void LibraryEmbeddingIndexer::setItems(std::vector<LibrarySearchInput> items)
{
    {
        const std::lock_guard guard(m_mutex);
        m_items = std::move(items);
        m_started = true;
        // Tells a pass under way that its list is out of date; it ends at its next check and the
        // worker starts over with the new one.
        ++m_generation;
    }
    m_changed.notify_all();
}

void LibraryEmbeddingIndexer::wake()
{
    {
        const std::lock_guard guard(m_mutex);
        // Before the first setItems this starts nothing, as the worker also waits for m_started.
        // During a pass it causes a restart over the same items.
        ++m_generation;
    }
    m_changed.notify_all();
}

bool LibraryEmbeddingIndexer::waitUntilIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // Both generations start at 0 and would compare equal before any items were given, hence
    // m_started. Paused and interrupted passes leave m_doneGeneration behind; one that finds no
    // model still counts as done.
    return m_changed.wait_for(lock, timeout, [this] { return m_started && m_doneGeneration == m_generation; });
}

bool LibraryEmbeddingIndexer::superseded(std::uint64_t generation) const
{
    const std::lock_guard guard(m_mutex);
    return m_generation != generation;
}

DeviceConditions LibraryEmbeddingIndexer::deviceConditions() const
{
    return m_options.deviceConditions ? m_options.deviceConditions() : DeviceConditions{};
}

void LibraryEmbeddingIndexer::run(std::stop_token stop)
{
    // Done on the worker, so whoever constructs the indexer does not wait for it.
    m_options.vectors->loadIfNeeded();
    std::uint64_t lastPassed = 0;
    bool lookAgain = false;
    while (!stop.stop_requested()) {
        std::vector<LibrarySearchInput> items;
        std::uint64_t generation = 0;
        {
            std::unique_lock lock(m_mutex);
            const auto ready = [&] { return m_started && m_generation != lastPassed; };
            // Nothing new: the models are looked for again after a while,
            // when one was missing or the machine asked for rest; a pass
            // over items already embedded reads nothing.
            if (lookAgain)
                m_changed.wait_for(lock, stop, m_options.lookAgainAfter, ready);
            else
                m_changed.wait(lock, stop, ready);
            if (stop.stop_requested())
                break;
            if (!m_started)
                continue;
            // Copied under the lock so that the pass can run without it while setItems replaces
            // the list.
            items = m_items;
            generation = m_generation;
        }
        // Set before the pass: if the generation moves on meanwhile, the next wait returns at once
        // instead of missing the change.
        lastPassed = generation;
        bool modelMissing = false;
        Outcome outcome = Outcome::interrupted;
        try {
            outcome = pass(items, generation, stop, modelMissing);
        } catch (const CancellationError&) {
            // Leaves the loop, so the flush after it handles what this pass had put.
            break;
        }
        m_options.vectors->flush();
        lookAgain = modelMissing || outcome == Outcome::paused;
        if (outcome == Outcome::done) {
            {
                const std::lock_guard guard(m_mutex);
                // Items may have arrived after the pass took its last look; then this generation
                // is no longer the one waitUntilIdle asks about.
                if (m_generation == generation)
                    m_doneGeneration = generation;
            }
            m_changed.notify_all();
        }
    }
    m_options.vectors->flush();
}

LibraryEmbeddingIndexer::Outcome LibraryEmbeddingIndexer::pass(const std::vector<LibrarySearchInput>& items,
                                                               std::uint64_t generation, std::stop_token stop,
                                                               bool& modelMissing)
{
    // A removed item's vectors go, whether or not a model is installed now.
    QSet<QUuid> listed;
    listed.reserve(qsizetype(items.size()));
    for (const LibrarySearchInput& item : items)
        listed.insert(item.id);
    for (const QUuid& kept : m_options.vectors->items()) {
        if (!listed.contains(kept)) {
            m_options.vectors->forget(kept);
            m_contentDigests.remove(kept);
        }
    }
    // Comes before findModels because embedding the probe is already work for the model. Dropping
    // removed items above is not held back by it.
    if (deviceConditions().discouragesHeavyWork())
        return Outcome::paused;
    const std::vector<UsedModel> models = findModels(stop, modelMissing);
    if (models.empty())
        return Outcome::done;
    QStringList keys;
    for (const UsedModel& model : models)
        keys.append(model.key);
    // Sorted so that the order of the languages does not matter: keys b, a and a, b both become
    // "a,b". When a model is added or goes, the digest changes and with it every item's
    // fingerprint, so all items are looked at again.
    keys.sort();
    const QByteArray modelsDigest = keys.join(QLatin1Char(',')).toUtf8();

    // Batches of passages run under the permit, taken across items in their
    // order; an item is finished once all its passages are through.
    QSet<QUuid> seen;
    auto next = items.begin();
    // A deque because the batch holds pointers to its elements: adding at the back and removing at
    // the front leave the others where they are, which a vector would not.
    std::deque<PendingItem> pending;
    const auto batchSize = qsizetype(m_options.batchPassages);
    for (;;) {
        std::vector<std::pair<PendingItem*, qsizetype>> batch;
        // Fills the batch across items. With a batch size of 16 and items of 10 and 20 passages,
        // the first batch takes 10 and 6, the second the remaining 14, and a last empty round ends
        // the loop.
        while (qsizetype(batch.size()) < batchSize) {
            // Only the last pending item can have passages left, as another is added once it is
            // used up. An item without passages meets this test at once and is finished without
            // any embedding.
            if (pending.empty() || pending.back().taken == pending.back().embedTexts.size()) {
                // The next item that is not embedded under these models yet.
                QByteArray fingerprint;
                for (; next != items.end(); ++next) {
                    // An id listed twice is handled at its first place only.
                    if (seen.contains(next->id))
                        continue;
                    seen.insert(next->id);
                    fingerprint = fingerprintOf(*next, modelsDigest);
                    if (!fingerprint.isEmpty() && !m_options.vectors->isCurrent(next->id, fingerprint))
                        break;
                }
                if (next == items.end())
                    break;
                if (superseded(generation))
                    return Outcome::interrupted;
                // The fingerprint was taken before prepare reads the text. If a record file
                // changes in between, the older stamp is the one kept, and a later pass takes the
                // item up again.
                pending.push_back(prepare(*next, fingerprint));
                ++next;
                continue;
            }
            PendingItem& item = pending.back();
            // Counts the passage as taken before it is embedded. That holds because the batch runs
            // before the finished check below, and each early return drops the pending items
            // altogether.
            batch.emplace_back(&item, item.taken++);
        }
        if (!batch.empty()) {
            if (superseded(generation) || stop.stop_requested())
                return Outcome::interrupted;
            if (deviceConditions().discouragesHeavyWork())
                return Outcome::paused;
            embedBatch(batch, models, stop);
        }
        // Every item whose passages are all taken is done: they were all in batches that ran.
        while (!pending.empty() && pending.front().taken == pending.front().embedTexts.size()) {
            m_options.vectors->finish(pending.front().finished);
            ++m_itemsFinished;
            pending.pop_front();
        }
        m_options.vectors->flush();
        if (batch.empty() && pending.empty())
            break;
    }
    return Outcome::done;
}

// Each language with a model embeds the probe; languages whose probes agree
// share that model's vectors, so each passage is embedded once per model.
std::vector<LibraryEmbeddingIndexer::UsedModel> LibraryEmbeddingIndexer::findModels(std::stop_token stop,
                                                                                     bool& modelMissing)
{
    std::vector<UsedModel> models;
    for (const QString& language : m_options.languages) {
        std::optional<std::vector<double>> probe;
        runWithBackgroundPermit(m_coordinator, stop, [&] {
            if (m_options.embeddings->hasModel(language))
                probe = m_options.embeddings->vector(language, QString::fromLatin1(probeText));
        });
        if (!probe || probe->empty()) {
            modelMissing = true;
            m_options.vectors->setLanguageModel(language, std::nullopt);
            continue;
        }
        const QString key = m_options.vectors->modelFor(toFloats(*probe));
        m_options.vectors->setLanguageModel(language, key);
        // Languages with the same key share one entry, asked through whichever came first. If en
        // and es agree, en is asked for the passages while both are mapped to the key.
        if (std::none_of(models.begin(), models.end(), [&](const UsedModel& used) { return used.key == key; }))
            models.push_back({key, language});
    }
    return models;
}

QByteArray LibraryEmbeddingIndexer::fingerprintOf(const LibrarySearchInput& item, const QByteArray& modelsDigest)
{
    QByteArray content;
    if (!item.recordDirectory.isEmpty()) {
        content = stampDigest(item.title, item.recordFile());
    } else {
        auto& [text, digest] = m_contentDigests[item.id];
        // The text is shared with the library's: the same data is the same text.
        if (digest.isEmpty() || text.constData() != item.text.constData() || text.size() != item.text.size()) {
            // Holding a shared copy also keeps the buffer alive, so its address cannot come back
            // with a different text in it.
            text = item.text;
            digest = digestOf(item.title, item.text);
        }
        content = digest;
    }
    if (content.isEmpty())
        return {};
    return QCryptographicHash::hash(content + modelsDigest, QCryptographicHash::Sha256);
}

// Cuts the item as the search does; its passages are embedded by the batches.
LibraryEmbeddingIndexer::PendingItem LibraryEmbeddingIndexer::prepare(const LibrarySearchInput& item,
                                                                     const QByteArray& fingerprint) const
{
    const QString text = item.wholeText();
    const std::vector<LocatedChunk> located
        = chunking::locatedChunks(text, documentIndexing::passageCharacters, documentIndexing::passageOverlap);
    const QString sourceId = librarySourceIdentifiers(item.id).second;
    PendingItem pending{{item.id, item.title, fingerprint, {}}, {}, 0};
    AssistantRAGChunk chunk;
    chunk.source.displayName = item.title;
    for (const LocatedChunk& passage : located) {
        // Identifiers and texts are appended in step, so one index serves for both in embedBatch.
        pending.finished.chunkIds.append(documentIndexing::chunkIdentifier(sourceId, passage));
        chunk.text = passage.text;
        pending.embedTexts.append(SemanticSearch::embedText(chunk));
    }
    return pending;
}

// One batch under the permit; a passage already embedded under its item's
// title and model is not embedded again.
void LibraryEmbeddingIndexer::embedBatch(const std::vector<std::pair<PendingItem*, qsizetype>>& batch,
                                         const std::vector<UsedModel>& models, std::stop_token stop)
{
    // A single grant covers the batch for all models in turn, so more models make each grant
    // longer.
    runWithBackgroundPermit(m_coordinator, stop, [&] {
        for (const UsedModel& model : models) {
            // The batch's passages this model has not embedded yet, in one request.
            std::vector<std::pair<PendingItem*, qsizetype>> wanted;
            QStringList texts;
            for (const auto& [pending, index] : batch) {
                const LibraryVectors::FinishedItem& item = pending->finished;
                if (m_options.vectors->contains(item.item, item.title, item.chunkIds[index], model.key))
                    continue;
                wanted.emplace_back(pending, index);
                texts.append(pending->embedTexts[index]);
            }
            if (texts.isEmpty())
                continue;
            const auto embedded = m_options.embeddings->vectors(model.language, texts);
            // Answers belong to requests by position; the second bound covers an answer shorter
            // than the request.
            for (std::size_t i = 0; i < wanted.size() && i < embedded.size(); ++i) {
                const auto& vector = embedded[i];
                if (!vector || !EmbeddingCache::isUsableVector(*vector))
                    continue;
                const LibraryVectors::FinishedItem& item = wanted[i].first->finished;
                m_options.vectors->put(item.item, item.title, item.chunkIds[wanted[i].second], model.key,
                                       toFloats(*vector));
                ++m_passagesEmbedded;
            }
        }
    });
}

} // namespace qm
