// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchArchive.h"

#include "base/BoundedRead.h"
#include "base/CancellationError.h"
#include "research/ResearchAnalysisEngine.h"
#include "research/ResearchCoding.h"
#include "research/ResearchEngine.h"
#include "research/statistics/ResearchStatistics.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

namespace qm {

using namespace researchcoding;

namespace {

[[noreturn]] void refuse(const char* message)
{
    throw ResearchFailure(QString::fromUtf8(message));
}

void require(bool condition, const char* message)
{
    if (!condition)
        refuse(message);
}

template <typename Range, typename Key>
bool unique(const Range& range, Key key)
{
    QSet<decltype(key(*std::begin(range)))> seen;
    for (const auto& element : range) {
        if (seen.contains(key(element)))
            return false;
        seen.insert(key(element));
    }
    return true;
}

QSet<QUuid> citedBy(const QString& text)
{
    return ResearchAnalysisEngine::citedEvidenceIDs({text});
}

QSet<QUuid> evidenceIDs(const std::vector<ResearchEvidence>& passages)
{
    QSet<QUuid> out;
    for (const ResearchEvidence& passage : passages)
        out.insert(passage.id);
    return out;
}

qint64 chunkCount(const ResearchSource& source)
{
    return qint64(ResearchEngine::chunkRanges(source.text).size());
}

bool sameCounts(const std::vector<ResearchSourceCount>& a, const std::vector<ResearchSourceCount>& b)
{
    return a == b;
}

bool sameTerms(const std::vector<ResearchCountResult>& fresh, const std::vector<ResearchCountResult>& stored)
{
    if (fresh.size() != stored.size())
        return false;
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        if (fresh[i].term != stored[i].term || fresh[i].caseSensitive != stored[i].caseSensitive
            || !sameCounts(fresh[i].counts, stored[i].counts))
            return false;
    }
    return true;
}

} // namespace

QJsonObject ResearchArchive::toJson() const
{
    return {{"schemaVersion", schemaVersion}, {"dossier", dossier.toJson()}, {"sources", recordArray(sources)}};
}

ResearchArchive ResearchArchive::fromJson(const QJsonObject& object)
{
    return {json::requireInt(object, "schemaVersion"), ResearchDossier::fromJson(json::requireObject(object, "dossier")),
            requireRecordList<ResearchSource>(object, "sources")};
}

QByteArray ResearchArchive::encoded() const
{
    QByteArray bytes = prettyText(toJson());
    if (bytes.size() > maximumBytes)
        refuse(tooLargeMessage);
    return bytes;
}

ResearchArchive ResearchArchive::load(const QString& path, const StatisticsRun& run, std::stop_token stop)
{
    const QFileInfo info(path);
    if (!info.exists() || info.size() > maximumBytes)
        refuse(tooLargeMessage);
    QString failure;
    const std::optional<QByteArray> bytes = readRegularFile(path, maximumBytes, FinalLink::follow, &failure);
    if (!bytes)
        throw ResearchFailure(failure.isEmpty() ? QString::fromUtf8(tooLargeMessage) : failure);
    return loadBytes(*bytes, run, std::move(stop));
}

ResearchArchive ResearchArchive::loadBytes(const QByteArray& bytes, const StatisticsRun& run, std::stop_token stop)
{
    // Parsed straight from the bytes: the archive is the largest document the
    // application reads, and an archive is always an object.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw json::JsonError("invalid JSON: " + error.errorString().toStdString());
    ResearchArchive archive = fromJson(document.object());
    archive.validate(run, stop);
    for (ResearchSource& source : archive.sources) {
        if (source.originalRelativePath)
            source.warnings.append(QString::fromUtf8(snapshotWarning));
        source.originalRelativePath.reset();
    }
    return archive;
}

void ResearchArchive::validate(const StatisticsRun& run, std::stop_token stop) const
{
    const ResearchDossier& d = dossier;
    // 1. Structure.
    const auto idOfSource = [](const ResearchSource& s) { return s.id; };
    const auto identity = [](const QUuid& id) { return id; };
    const std::vector<QUuid> deleted = d.deletedEvidenceIDs.value_or(std::vector<QUuid>{});
    const QSet<QUuid> saved = evidenceIDs(d.evidence);
    require((schemaVersion == 1 || schemaVersion == 2) && !sources.empty() && unique(sources, idOfSource)
                && unique(d.sourceIDs, identity),
            structureMessage);
    QSet<QUuid> archived;
    for (const ResearchSource& source : sources)
        archived.insert(source.id);
    require(QSet<QUuid>(d.sourceIDs.begin(), d.sourceIDs.end()) == archived && d.chunkingVersion == 1
                && (d.extractionVersion == 1 || d.extractionVersion == 2)
                && unique(d.evidence, [](const ResearchEvidence& e) { return e.id; }) && unique(deleted, identity)
                && std::none_of(deleted.begin(), deleted.end(), [&](const QUuid& id) { return saved.contains(id); }),
            structureMessage);
    SourcesByID byID;
    for (const ResearchSource& source : sources)
        byID.insert(source.id, &source);

    // 2. Passages.
    for (const ResearchEvidence& passage : d.evidence)
        verifyPassage(passage, byID, stop);

    // 3. Scan coverage.
    QSet<QString> chunkIDs;
    for (const ResearchSource& source : sources) {
        for (const auto& [start, end] : ResearchEngine::chunkRanges(source.text))
            chunkIDs.insert(ResearchEngine::chunkID(source, start, end));
    }
    const QSet<QString> processed(d.processedChunkIDs.begin(), d.processedChunkIDs.end());
    require(processed.size() == d.processedChunkIDs.size()
                && std::all_of(d.processedChunkIDs.begin(), d.processedChunkIDs.end(),
                               [&](const QString& id) { return chunkIDs.contains(id); })
                && d.totalChunks == chunkIDs.size()
                && (d.status != ResearchRunStatus::completed || d.processedChunkIDs.size() == d.totalChunks),
            coverageMessage);

    // 4. Counts.
    for (const ResearchCountResult& count : d.counts) {
        std::vector<ResearchSource> counted;
        QSet<QUuid> named;
        for (const ResearchSourceCount& entry : count.counts) {
            const ResearchSource* source = byID.value(entry.sourceID, nullptr);
            require(source && !named.contains(entry.sourceID), countSourceMessage);
            named.insert(entry.sourceID);
            counted.push_back(*source);
        }
        const ResearchCountResult fresh = ResearchEngine::countResult(count.term, counted, count.caseSensitive);
        require(sameCounts(fresh.counts, count.counts), countMessage);
    }

    // 5. Statistics.
    for (const ResearchStatisticsResult& stored : d.statistics.value_or(std::vector<ResearchStatisticsResult>{})) {
        const ResearchStatisticsResult fresh =
            run ? run(stored.plan, sources, stop) : ResearchStatistics::run(stored.plan, sources, stop);
        require(fresh.sources == stored.sources && fresh.algorithmVersion == stored.algorithmVersion
                    && sameTerms(fresh.terms, stored.terms) && fresh.matchedForms == stored.matchedForms
                    && fresh.totalWordCounts == stored.totalWordCounts,
                countMessage);
    }

    // 6. Analyses.
    require(unique(d.analyses, [](const ResearchAnalysis& a) { return a.id; }) && analysesCiteOnly(d.analyses, saved),
            analysisMessage);

    // 7. Checkpoints.
    for (const ResearchAnalysis& analysis : d.analyses) {
        if (analysis.work)
            validateAnalysisWork(*analysis.work, byID, stop);
    }
}

void ResearchArchive::verifyPassage(const ResearchEvidence& passage, const SourcesByID& sources, std::stop_token stop)
{
    throwIfCancelled(stop);
    const ResearchSource* source = sources.value(passage.sourceID, nullptr);
    require(source != nullptr, quotationMessage);
    const QString& text = source->text;
    const qint64 start = passage.startUTF16Offset;
    const qint64 end = passage.endUTF16Offset;
    const qint64 before = passage.contextBefore.size();
    const qint64 after = passage.contextAfter.size();
    require(0 <= start && start < end && end <= text.size()
                && (!passage.sourceDigest || *passage.sourceDigest == source->digest)
                && ResearchEngine::mapsOntoCharacters(text, start, end)
                && QStringView(text).sliced(start, end - start) == QStringView(passage.quote) && before <= start
                && QStringView(text).sliced(start - before, before) == QStringView(passage.contextBefore)
                && after <= text.size() - end
                && QStringView(text).sliced(end, after) == QStringView(passage.contextAfter),
            quotationMessage);
}

void ResearchArchive::validateAnalysisWork(const ResearchAnalysisWork& work, const SourcesByID& sources,
                                           std::stop_token stop) const
{
    QSet<QUuid> contexts;
    for (const ResearchAnalysisSourceContext& context : work.sourceContexts)
        contexts.insert(context.sourceID);
    const QSet<QUuid> passages = evidenceIDs(work.evidence);
    const std::vector<ResearchAnalysisEngine::Batch> batches =
        ResearchAnalysisEngine::batchEvidence(work.evidence, ResearchAnalysisEngine::batchBudget);

    // 1 to 6.
    require(!work.evidence.empty() && (work.algorithmVersion == 1 || work.algorithmVersion == 2)
                && std::all_of(work.evidence.begin(), work.evidence.end(), [](const ResearchEvidence& e) { return e.isIncluded; })
                && passages.size() == qsizetype(work.evidence.size()) && contexts.size() == qsizetype(work.sourceContexts.size())
                && std::all_of(contexts.begin(), contexts.end(), [&](const QUuid& id) { return sources.contains(id); }),
            checkpointMessage);
    qint64 chunksOfContexts = 0;
    for (const QUuid& id : contexts)
        chunksOfContexts += chunkCount(*sources.value(id));
    require(0 <= work.scanProcessed && work.scanProcessed <= work.scanTotal && work.scanTotal == chunksOfContexts
                && work.batchCount == qint64(batches.size()) && work.parts.size() <= work.batchCount
                && work.reductionRound >= 0 && work.reductionRound <= 12,
            checkpointMessage);

    // 7. Each passage as the collection saved it.
    for (const ResearchEvidence& q : work.evidence) {
        verifyPassage(q, sources, stop);
        const auto saved = std::find_if(dossier.evidence.begin(), dossier.evidence.end(),
                                        [&](const ResearchEvidence& e) { return e.id == q.id; });
        require(contexts.contains(q.sourceID) && saved != dossier.evidence.end() && saved->sourceID == q.sourceID
                    && saved->startUTF16Offset == q.startUTF16Offset && saved->endUTF16Offset == q.endUTF16Offset
                    && QStringView(saved->quote) == QStringView(q.quote),
                checkpointMessage);
    }

    // 8, 9. Each draft cites only its own batch.
    qsizetype nonEmpty = 0;
    for (qsizetype j = 0; j < work.parts.size(); ++j) {
        const QString& part = work.parts.at(j);
        if (part.isEmpty())
            continue;
        ++nonEmpty;
        requireCitations(part, evidenceIDs(batches.at(std::size_t(j))), checkpointMessage);
    }

    // 10, 11. The consolidation round.
    if (!work.reductionInput.isEmpty()) {
        require(work.parts.size() == work.batchCount && nonEmpty >= 2, checkpointMessage);
        for (const QString& input : work.reductionInput)
            requireCitations(input, passages, checkpointMessage);
        if (!work.reductionOutput.isEmpty()) {
            const std::vector<QStringList> groups =
                ResearchAnalysisEngine::batchDrafts(work.reductionInput, ResearchAnalysisEngine::batchBudget);
            require(groups.size() >= std::size_t(work.reductionOutput.size()), checkpointMessage);
            for (qsizetype i = 0; i < work.reductionOutput.size(); ++i)
                requireCitations(work.reductionOutput.at(i),
                                 ResearchAnalysisEngine::citedEvidenceIDs(groups.at(std::size_t(i))), checkpointMessage);
        }
    } else {
        require(work.reductionOutput.isEmpty() && work.reductionRound == 0 && !work.summary, checkpointMessage);
    }

    // 12, 13. The summary and a completed run.
    if (work.summary) {
        require(work.reductionOutput.size() == 1 && QStringView(*work.summary) == QStringView(work.reductionOutput.first()),
                checkpointMessage);
        requireCitations(*work.summary, passages, checkpointMessage);
    }
    if (work.status == ResearchRunStatus::completed)
        require(work.parts.size() == work.batchCount && (work.summary || nonEmpty <= 1), checkpointMessage);
}

void ResearchArchive::requireCitations(const QString& text, const QSet<QUuid>& allowed, const char* message)
{
    const QSet<QUuid> cited = citedBy(text);
    require(!text.trimmed().isEmpty() && !cited.isEmpty() && allowed.contains(cited), message);
}

bool ResearchArchive::analysesCiteOnly(const std::vector<ResearchAnalysis>& analyses, const QSet<QUuid>& allowed)
{
    return std::all_of(analyses.begin(), analyses.end(),
                       [&](const ResearchAnalysis& analysis) { return allowed.contains(citedBy(analysis.text)); });
}

} // namespace qm
