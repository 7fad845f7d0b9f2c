// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LibraryVectors.h"

#include "base/AtomicFile.h"
#include "base/PrivateFolder.h"
#include "platform/StandardFolders.h"
#include "base/UnreadableFile.h"
#include "library/internal/CosineSimilarity.h"
#include "library/internal/VectorLog.h"
#include "library/internal/VectorPayloadReader.h"
#include "library/internal/VectorPayloadWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

// Keeps embedding vectors in memory and mirrors changes to them in a log file, so that a later run
// can replay them. put, finish, forget and modelFor queue a framed record in m_pending and change
// the tables under m_mutex; flush then appends the queue or writes the tables whole. Loading runs
// putLocked, finishLocked and forgetLocked on the records read, the same steps the calls take.
// loadIfNeeded has to come first: flush writes nothing before it, and modelFor would know no
// stored model.
Q_LOGGING_CATEGORY(lcVectors, "quillmarsh.library.vectors")

using library::VectorLog;
using Writer = library::VectorPayloadWriter;

// What one vector takes besides its numbers, in the file and in memory, about.
constexpr qint64 vectorOverhead = 96;

// The chunk id goes before the title, the other way round from the parameters; replay reads the
// fields in this order, so both must change together.
QByteArray vectorPayload(const QUuid& item, const QString& title, const QString& chunkId, const QString& model,
                         const std::vector<float>& vector)
{
    return Writer(VectorLog::vectorRecord).uuid(item).text(chunkId).text(title).text(model).floats(vector).take();
}

QByteArray finishedPayload(const LibraryVectors::FinishedItem& finished)
{
    Writer writer(VectorLog::finishedRecord);
    writer.uuid(finished.item).text(finished.title).bytes(finished.fingerprint).number(quint32(finished.chunkIds.size()));
    for (const QString& id : finished.chunkIds)
        writer.text(id);
    return writer.take();
}

// Summed in double to lose little over many squares. A vector of zeros, or of no numbers, gives 0,
// which similarities tests before dividing.
double lengthOf(const std::vector<float>& vector)
{
    double squares = 0;
    for (const float value : vector)
        squares += double(value) * value;
    return std::sqrt(squares);
}

// The dot product in single precision over independent sums, which the
// compiler keeps in vector registers: a search takes tens of thousands.
double dot(const float* a, const float* b, std::size_t size)
{
    // Whole blocks of eight go into eight sums and the tail is added one by one: 384 numbers make
    // 48 blocks and no tail, 10 make one block and a tail of 2.
    float sums[8] = {};
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8)
        for (std::size_t lane = 0; lane < 8; ++lane)
            sums[lane] += a[i + lane] * b[i + lane];
    double total = 0;
    for (const float sum : sums)
        total += sum;
    for (; i < size; ++i)
        total += double(a[i]) * b[i];
    return total;
}

// An estimate with three bytes for each UTF-16 unit of text: 384 dimensions and 100 units in all
// give 96 + 1536 + 300 = 1932. Replacing and forgetting subtract by the formula that putLocked
// added with.
qint64 vectorBytes(const QString& title, const QString& chunkId, const QString& model, std::size_t dimensions)
{
    return vectorOverhead + 4 * qint64(dimensions) + 3 * (title.size() + chunkId.size() + model.size());
}

} // namespace

LibraryVectors::LibraryVectors(std::optional<QString> file, std::function<QDateTime()> now)
    : m_file(std::move(file))
    , m_now(now ? std::move(now) : [] { return QDateTime::currentDateTimeUtc(); })
{
}

// Nothing is written here: records still pending are gone unless flush ran before.
LibraryVectors::~LibraryVectors() = default;

QString LibraryVectors::defaultFile()
{
    return StandardFolders::cache() + QStringLiteral("/Quillmarsh/") + QLatin1String(fileName);
}

void LibraryVectors::loadIfNeeded()
{
    const std::lock_guard guard(m_mutex);
    if (m_loaded)
        return;
    // Set before the load, so that a load that fails is not tried again and flush may still write
    // the file.
    m_loaded = true;
    loadLocked();
}

QString LibraryVectors::setAsideFile() const
{
    const std::lock_guard guard(m_mutex);
    return m_setAside;
}

// Replays every record of the file, read a record at a time. A record cut
// short at the end is what a crash during an append leaves: it is dropped
// and the file rewritten at the next flush. Anything else that does not read
// back is damage: the records before it are kept, and the file is set aside
// and written again whole with them. A file larger than any written is
// refused by its size, unread.
void LibraryVectors::loadLocked()
{
    if (!m_file)
        return;
    // What a rewrite killed before its rename left.
    removeOrphanedTemporaryFiles(*m_file);
    const QFileInfo info(*m_file);
    QFile file(*m_file);
    // No file at all is an ordinary first start: m_fileBytes stays 0 and flush begins one with a
    // header. A folder in its place, or a link that leads nowhere, is set aside.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        if (info.exists() || info.isSymLink())
            setAside("it is not a readable file");
        return;
    }
    if (file.size() > maximumFileBytes) {
        file.close();
        setAside("it is larger than any vector file written");
        return;
    }
    const VectorLog::Scan scan = VectorLog::scan(file, [this](const QByteArray& payload) { return replay(payload); });
    // Tested before the scan's own findings, since a failed read can look like a record cut short,
    // which would be dropped without setting the file aside.
    if (file.error() != QFileDevice::NoError) {
        setAside("it cannot be read");
        return;
    }
    if (scan.damage) {
        setAside(scan.damage);
        return;
    }
    // Records appended behind the cut one could not be read back, so the file is written whole
    // before it grows again.
    if (scan.cutShort)
        m_rewrite = true;
    m_fileBytes = scan.end;
}

// What the records before the damage held stays; the next flush writes it
// again whole, in a file of its own.
void LibraryVectors::setAside(const char* why)
{
    m_fileBytes = 0;
    m_rewrite = true;
    m_setAside = setAsideUnreadableFile(*m_file, m_now());
    qCWarning(lcVectors).noquote() << "The library's vector file" << *m_file << "was set aside as"
                                   << (m_setAside.isEmpty() ? QStringLiteral("(could not be moved)") : m_setAside)
                                   << "because" << why << "; kept of it:" << m_vectorCount
                                   << "vectors, the rest of the library is embedded again.";
}

// Applies one record, or returns false and changes nothing: each case reads all its fields and
// checks that they fill the payload exactly before it touches the tables.
bool LibraryVectors::replay(const QByteArray& payload)
{
    library::VectorPayloadReader reader(payload);
    switch (reader.kind()) {
    case VectorLog::vectorRecord: {
        const QUuid item = reader.uuid();
        const QString chunkId = reader.text();
        const QString title = reader.text();
        const QString model = reader.text();
        std::vector<float> vector = reader.floats();
        if (!reader.ok() || !reader.atEnd())
            return false;
        putLocked(item, title, chunkId, model, std::move(vector));
        return true;
    }
    case VectorLog::finishedRecord: {
        FinishedItem finished;
        finished.item = reader.uuid();
        finished.title = reader.text();
        finished.fingerprint = reader.bytes();
        const quint32 count = reader.number();
        // The count comes from the file, so the loop also ends at the first text that fails to
        // read instead of running on to a wrong count.
        for (quint32 i = 0; i < count && reader.ok(); ++i)
            finished.chunkIds.append(reader.text());
        if (!reader.ok() || !reader.atEnd() || finished.fingerprint.isEmpty())
            return false;
        finishLocked(finished);
        return true;
    }
    case VectorLog::forgottenRecord: {
        const QUuid item = reader.uuid();
        if (!reader.ok() || !reader.atEnd())
            return false;
        forgetLocked(item);
        return true;
    }
    case VectorLog::modelRecord: {
        Model model;
        model.key = reader.text();
        model.probe = reader.floats();
        if (!reader.ok() || !reader.atEnd() || model.key.isEmpty())
            return false;
        m_models.push_back(std::move(model));
        return true;
    }
    default:
        return false;
    }
}

// Goes through the known models in order and takes the first whose probe is as long and close
// enough. With 0.9999 as the limit, (1, 0) and (1, 0.01) compare at about 0.99995 and share a key,
// while (1, 0) and (1, 0.02) at about 0.9998 do not.
QString LibraryVectors::modelFor(const std::vector<float>& probe)
{
    const std::lock_guard guard(m_mutex);
    for (const Model& model : m_models) {
        if (model.probe.size() == probe.size() && library::cosineSimilarity(model.probe, probe) >= sameModelSimilarity)
            return model.key;
    }
    Model model{QUuid::createUuid().toString(QUuid::WithoutBraces), probe};
    // Queued before the caller learns the key, so the model's record stands in the log ahead of
    // the vectors put under it.
    appendRecord(Writer(VectorLog::modelRecord).text(model.key).floats(model.probe).take());
    m_models.push_back(model);
    return model.key;
}

// Held in memory and not in the log, so each run has to set it again.
void LibraryVectors::setLanguageModel(const QString& language, std::optional<QString> model)
{
    const std::lock_guard guard(m_mutex);
    if (model)
        m_languageModels.insert(language, *model);
    else
        m_languageModels.remove(language);
}

std::optional<QString> LibraryVectors::modelOfLanguage(const QString& language) const
{
    const std::lock_guard guard(m_mutex);
    const auto found = m_languageModels.constFind(language);
    return found == m_languageModels.cend() ? std::nullopt : std::optional(*found);
}

// An unfinished entry has an empty fingerprint, so an empty one passed in must not match it and
// count as done.
bool LibraryVectors::isCurrent(const QUuid& item, const QByteArray& fingerprint) const
{
    const std::lock_guard guard(m_mutex);
    const auto found = m_entries.constFind(item);
    return found != m_entries.cend() && !fingerprint.isEmpty() && found->fingerprint == fingerprint;
}

bool LibraryVectors::contains(const QUuid& item, const QString& title, const QString& chunkId,
                              const QString& model) const
{
    const std::lock_guard guard(m_mutex);
    const auto entry = m_entries.constFind(item);
    if (entry == m_entries.cend())
        return false;
    const auto stored = entry->byChunk.constFind(chunkId);
    return stored != entry->byChunk.cend() && std::any_of(stored->begin(), stored->end(), [&](const StoredVector& v) {
               return v.model == model && v.title == title;
           });
}

void LibraryVectors::put(const QUuid& item, const QString& title, const QString& chunkId, const QString& model,
                         std::vector<float> vector)
{
    const std::lock_guard guard(m_mutex);
    appendRecord(vectorPayload(item, title, chunkId, model, vector));
    putLocked(item, title, chunkId, model, std::move(vector));
}

void LibraryVectors::putLocked(const QUuid& item, const QString& title, const QString& chunkId, const QString& model,
                               std::vector<float> vector)
{
    Entry& entry = m_entries[item];
    // Work on the item again: it is done only once finished again.
    entry.fingerprint.clear();
    // The item has no finished record while it is worked on, so that record's estimate leaves the
    // total; zeroing it keeps the next put from subtracting it again.
    m_liveBytes -= entry.finishedBytes;
    entry.finishedBytes = 0;
    std::vector<StoredVector>& stored = entry.byChunk[chunkId];
    const auto same = std::find_if(stored.begin(), stored.end(),
                                   [&](const StoredVector& v) { return v.model == model && v.title == title; });
    // One vector is kept for each chunk, model and title. Putting it again swaps the numbers,
    // adding the new estimate and taking off the old, and leaves m_vectorCount alone.
    m_liveBytes += vectorBytes(title, chunkId, model, vector.size());
    if (same != stored.end()) {
        m_liveBytes -= vectorBytes(title, chunkId, model, same->vector.size());
        same->norm = lengthOf(vector);
        same->vector = std::move(vector);
        return;
    }
    // Taken before the push, which moves the vector away.
    const double norm = lengthOf(vector);
    stored.push_back({title, model, std::move(vector), norm});
    ++m_vectorCount;
}

// The fingerprint must not be empty: it would leave the item unfinished, and replay refuses such a
// record.
void LibraryVectors::finish(const FinishedItem& finished)
{
    const std::lock_guard guard(m_mutex);
    appendRecord(finishedPayload(finished));
    finishLocked(finished);
}

// Drops the chunks not listed and, in the listed ones, vectors under another title; vectors of
// every model stay. With chunks a, b and c stored and a and b listed, c goes, and so does a vector
// of a made under an earlier title.
void LibraryVectors::finishLocked(const FinishedItem& finished)
{
    Entry& entry = m_entries[finished.item];
    const QSet<QString> kept(finished.chunkIds.begin(), finished.chunkIds.end());
    for (auto chunk = entry.byChunk.begin(); chunk != entry.byChunk.end();) {
        std::vector<StoredVector>& stored = chunk.value();
        const bool keepChunk = kept.contains(chunk.key());
        const auto gone = std::remove_if(stored.begin(), stored.end(), [&](const StoredVector& v) {
            return !keepChunk || v.title != finished.title;
        });
        for (auto it = gone; it != stored.end(); ++it)
            m_liveBytes -= vectorBytes(it->title, chunk.key(), it->model, it->vector.size());
        m_vectorCount -= std::distance(gone, stored.end());
        stored.erase(gone, stored.end());
        chunk = stored.empty() ? entry.byChunk.erase(chunk) : std::next(chunk);
    }
    entry.fingerprint = finished.fingerprint;
    // An item can be finished twice with no put between, so the earlier estimate comes off first.
    // A 32-byte fingerprint, a title of 20 units and 100 chunks count 96 + 32 + 60 + 6000 = 6188.
    m_liveBytes -= entry.finishedBytes;
    entry.finishedBytes = vectorOverhead + finished.fingerprint.size() + 3 * finished.title.size()
        + 60 * finished.chunkIds.size();
    m_liveBytes += entry.finishedBytes;
}

void LibraryVectors::forget(const QUuid& item)
{
    const std::lock_guard guard(m_mutex);
    // An unknown item adds no record, so repeated calls do not grow the log.
    if (!m_entries.contains(item))
        return;
    appendRecord(Writer(VectorLog::forgottenRecord).uuid(item).take());
    forgetLocked(item);
}

void LibraryVectors::forgetLocked(const QUuid& item)
{
    const auto entry = m_entries.find(item);
    if (entry == m_entries.end())
        return;
    for (auto chunk = entry->byChunk.cbegin(); chunk != entry->byChunk.cend(); ++chunk) {
        for (const StoredVector& v : chunk.value())
            m_liveBytes -= vectorBytes(v.title, chunk.key(), v.model, v.vector.size());
        m_vectorCount -= qsizetype(chunk->size());
    }
    m_liveBytes -= entry->finishedBytes;
    m_entries.erase(entry);
}

QList<QUuid> LibraryVectors::items() const
{
    const std::lock_guard guard(m_mutex);
    return m_entries.keys();
}

// nameAt runs with the mutex held, so it must not call back into this object, and the title and
// chunk id it points to must be set and stay alive for that step. For a query (3, 4) and a stored
// (4, 3), both of length 5, the result is 24 / 25 = 0.96.
std::vector<std::optional<double>> LibraryVectors::similarities(
    const QString& model, const std::vector<double>& query, std::size_t count,
    const std::function<PassageName(std::size_t)>& nameAt) const
{
    std::vector<std::optional<double>> result(count);
    const std::vector<float> single(query.begin(), query.end());
    double queryNorm = 0;
    for (const double value : query)
        queryNorm += value * value;
    queryNorm = std::sqrt(queryNorm);
    const std::lock_guard guard(m_mutex);
    const Entry* entry = nullptr;
    QUuid entryItem;
    for (std::size_t position = 0; position < count; ++position) {
        const PassageName name = nameAt(position);
        // Passages of one item in a row share a single lookup, so names grouped by item are the
        // fastest.
        if (!entry || name.item != entryItem) {
            const auto found = m_entries.constFind(name.item);
            entry = found == m_entries.cend() ? nullptr : &*found;
            entryItem = name.item;
        }
        if (!entry)
            continue;
        const auto stored = entry->byChunk.constFind(*name.chunkId);
        if (stored == entry->byChunk.cend())
            continue;
        for (const StoredVector& v : *stored) {
            if (v.model == model && v.title == *name.title) {
                // As the cosine is taken elsewhere: 0 for vectors of other lengths or no length.
                const double norms = queryNorm * v.norm;
                result[position] = v.vector.size() != single.size() || norms == 0
                    ? 0.0
                    : dot(single.data(), v.vector.data(), single.size()) / norms;
                break;
            }
        }
    }
    return result;
}

void LibraryVectors::appendRecord(QByteArray payload)
{
    if (m_file)
        m_pending.append(VectorLog::framed(payload));
}

// Everything kept, up to the most the file may hold: what is past it is
// embedded again at the next start.
QByteArray LibraryVectors::wholeLog() const
{
    QByteArray data = VectorLog::header();
    const auto append = [&data](const QByteArray& payload) {
        const QByteArray record = VectorLog::framed(payload);
        if (data.size() + record.size() > maximumFileBytes)
            return false;
        data.append(record);
        return true;
    };
    // Models go first, so that reaching the limit costs vectors and not the keys they are found
    // under.
    for (const Model& model : m_models) {
        if (!append(Writer(VectorLog::modelRecord).text(model.key).floats(model.probe).take()))
            return data;
    }
    for (auto entry = m_entries.cbegin(); entry != m_entries.cend(); ++entry) {
        QHash<QString, QStringList> chunksByTitle;
        for (auto chunk = entry->byChunk.cbegin(); chunk != entry->byChunk.cend(); ++chunk) {
            for (const StoredVector& v : chunk.value()) {
                if (!append(vectorPayload(entry.key(), v.title, chunk.key(), v.model, v.vector)))
                    return data;
                // A chunk with vectors of two models is listed twice, which does no harm:
                // finishLocked gathers the ids in a set.
                chunksByTitle[v.title].append(chunk.key());
            }
        }
        // Its vectors are written without a finished record, so after a restart the item still
        // counts as unfinished.
        if (entry->fingerprint.isEmpty())
            continue;
        // Finished under one title: every vector kept carries it.
        const QString title = chunksByTitle.isEmpty() ? QString() : chunksByTitle.cbegin().key();
        if (!append(finishedPayload({entry.key(), title, entry->fingerprint, chunksByTitle.value(title)})))
            return data;
    }
    return data;
}

// Past 8 MiB, the file is written whole once file and queue together exceed twice the live
// estimate: 30 MiB with 2 MiB pending is rewritten at 15 MiB live, but appended to at 16.
void LibraryVectors::flush()
{
    const std::lock_guard guard(m_mutex);
    // Before the load m_fileBytes is 0, which would pass for a new file and truncate the one not
    // yet read.
    if (!m_file || !m_loaded)
        return;
    // Most of the file outdated (edits, removals): write what is kept, whole.
    if (m_fileBytes > 8 * 1024 * 1024 && m_fileBytes + m_pending.size() > 2 * m_liveBytes)
        m_rewrite = true;
    if (m_rewrite) {
        // The tables already include the queued changes, so the queue is cleared after a
        // successful write; a failure leaves it and m_rewrite for the next call.
        const QByteArray data = wholeLog();
        try {
            if (!createPrivateFolder(QFileInfo(*m_file).absolutePath()))
                return;
            writeFileAtomically(*m_file, data, privateFileMode);
        } catch (const AtomicWriteError&) {
            return;
        }
        m_fileBytes = data.size();
        m_pending.clear();
        m_rewrite = false;
        return;
    }
    if (m_pending.isEmpty())
        return;
    const bool fresh = m_fileBytes == 0;
    // A new file gets the header together with its first records.
    const QByteArray data = fresh ? VectorLog::header() + m_pending : m_pending;
    if (m_fileBytes + data.size() > maximumFileBytes) {
        // The file holds the most a load reads: this run keeps the rest in
        // memory only.
        m_pending.clear();
        return;
    }
    QFile file(*m_file);
    if (fresh && !createPrivateFolder(QFileInfo(*m_file).absolutePath()))
        return;
    if (!file.open(fresh ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // QFile buffers what it is given, so a full disk may show at the flush and not at the write.
    if (file.write(data) != data.size() || !file.flush()) {
        // What reached the file may end in a cut record: the next flush writes it whole.
        m_rewrite = true;
        return;
    }
    m_fileBytes += data.size();
    m_pending.clear();
}

qsizetype LibraryVectors::vectorCount() const
{
    const std::lock_guard guard(m_mutex);
    return m_vectorCount;
}

// The running estimate and not a measurement: models and pending records are not counted in it.
qint64 LibraryVectors::memoryBytes() const
{
    const std::lock_guard guard(m_mutex);
    return m_liveBytes;
}

} // namespace qm
