// SPDX-License-Identifier: GPL-3.0-or-later
// A passage scan of 500 parts with an instant scripted model that selects one
// passage per part, against the 500 writes of the same growing collection
// alone (`ResearchRepository::saveDossier`), in the same run. The scan writes
// the collection after every part, so its cost should be those writes and
// little else. Target: at most 1.5 times the writes alone. Both times and the
// ratio are printed; the exit status is 1 when the target is missed.
#include "BenchmarkRun.h"
#include "BenchmarkHome.h"
#include "base/Clock.h"
#include "core/roles/LanguageModelControl.h"
#include "research/ResearchEngine.h"
#include "research/repository/ResearchRepository.h"
#include "research/store/ResearchScanRunner.h"
#include "research/store/ResearchStore.h"
#include "models/SHA256Digest.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

const qsizetype partCount = qm::bench::sized<qsizetype>(500, 50);

// The store needs the language-model role; the scripted completion answers
// every request, so nothing here is ever called for a reply.
class ScriptedOnlyModel final : public qm::LanguageModelControl {
public:
    void unload() override {}
    bool isBuiltinModel(const QString&) override { return false; }
    void prepareForTermination() override {}
    void shutdown(std::function<void()> done) override { done(); }
    void prepareModel(const QString&, std::function<void(const QString&)>, std::stop_token) override {}
    void generateChat(ChatGeneration, std::stop_token, ChatDone done) override
    {
        done(std::nullopt, std::make_exception_ptr(std::runtime_error("no model in this benchmark")));
    }
    QString resolveBuiltinModel(const QString& storedID) override { return storedID; }
    bool isBuiltinModelInstalled(const QString&) override { return false; }
};

// Sentences until the text cuts into exactly 500 parts.
qm::ResearchSource bookOf500Parts()
{
    const auto parts = [](const QString& text) { return qsizetype(qm::ResearchEngine::chunkRanges(text).size()); };
    QString text;
    int sentence = 0;
    const auto addSentences = [&](int count) {
        for (int i = 0; i < count; ++i, ++sentence)
            text += QStringLiteral("Herons wade through the reeds of marsh %1 at dawn, hunting quietly. ").arg(sentence, 5);
    };
    addSentences(int(partCount) * 40); // about 2,800 characters a part, a little under the target
    while (parts(text) < partCount)
        addSentences(10);
    while (parts(text) > partCount)
        text.chop(70);
    qm::ResearchSource source;
    source.id = QUuid::createUuid();
    source.displayName = QStringLiteral("Herons of the marshes");
    source.text = text;
    source.digest = qm::sha256Hex(text);
    source.createdAt = 1;
    return source;
}

qm::ResearchDossier newCollection(const qm::ResearchSource& source)
{
    qm::ResearchDossier dossier;
    dossier.id = QUuid::createUuid();
    dossier.title = QStringLiteral("Herons");
    dossier.topic = QStringLiteral("herons hunting in the marsh");
    dossier.sourceIDs = {source.id};
    dossier.createdAt = 1;
    dossier.updatedAt = 1;
    return dossier;
}

// The scan from its start to its end, in seconds; the finished collection in `scanned`.
double timeScan(const QString& root, const qm::ResearchSource& source, qm::ResearchDossier& scanned)
{
    qm::ResearchRepository repository(root);
    repository.saveSource(source);
    const qm::ResearchDossier dossier = newCollection(source);
    repository.saveDossier(dossier);

    qm::ResearchStore::Dependencies deps;
    deps.repository = &repository;
    deps.languageModel = std::make_shared<ScriptedOnlyModel>();
    deps.clock = &qm::Clock::system();
    deps.modelResolver = [](std::stop_token, qm::ResearchStore::Completion<qm::ResearchStore::Server> done) {
        done({qm::TranslationEngine::builtInServer(QStringLiteral("bench-model")), nullptr});
    };
    deps.configuredCompletion = [](const QString&, const QString&, const qm::ResearchStore::Server&,
                                   const qm::ResearchStore::CompletionPolicy&, std::stop_token,
                                   qm::ResearchStore::Completion<QString> done) {
        done({QStringLiteral("{\"evidence\":[{\"first\":\"P1\",\"last\":\"P1\",\"relation\":\"direct\","
                             "\"reason\":\"herons hunting\"}]}"),
              nullptr});
    };
    qm::ResearchStore store(std::move(deps));
    QEventLoop loop;
    QObject::connect(&store, &qm::ResearchStore::isBusyChanged, &loop, [&] {
        if (!store.isBusy())
            loop.quit();
    });
    store.loadIfNeeded();
    loop.exec();

    const auto start = std::chrono::steady_clock::now();
    store.scans().start(true);
    loop.exec();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    scanned = store.dossiers().front();
    return seconds;
}

// The same collection grown part by part and written after each, in seconds.
double timeWritesAlone(const QString& root, const qm::ResearchSource& source, const qm::ResearchDossier& scanned)
{
    qm::ResearchRepository repository(root);
    repository.saveSource(source);
    qm::ResearchDossier growing = newCollection(source);
    growing.id = scanned.id;
    growing.status = qm::ResearchRunStatus::running;
    growing.totalChunks = scanned.totalChunks;
    growing.modelLabel = scanned.modelLabel;
    const auto start = std::chrono::steady_clock::now();
    for (qsizetype part = 0; part < scanned.processedChunkIDs.size(); ++part) {
        growing.evidence.push_back(scanned.evidence[std::size_t(part)]);
        growing.processedChunkIDs.append(scanned.processedChunkIDs[part]);
        repository.saveDossier(growing);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qm::bench::useHome(home.path());
    QCoreApplication application(argc, argv);
    const qm::ResearchSource source = bookOf500Parts();

    double scanSeconds = 1e9;
    double writeSeconds = 1e9;
    qm::ResearchDossier scanned;
    for (int run = 0; run < qm::bench::rounds(3); ++run) {
        QTemporaryDir scanRoot;
        QTemporaryDir writeRoot;
        scanSeconds = std::min(scanSeconds, timeScan(scanRoot.path() + QStringLiteral("/research/v1"), source, scanned));
        if (scanned.processedChunkIDs.size() != partCount || scanned.evidence.size() != std::size_t(partCount)) {
            std::printf("the scan saved %lld parts and %zu passages, not %lld\n",
                        static_cast<long long>(scanned.processedChunkIDs.size()), scanned.evidence.size(),
                        static_cast<long long>(partCount));
            return 2;
        }
        writeSeconds = std::min(writeSeconds, timeWritesAlone(writeRoot.path() + QStringLiteral("/research/v1"), source, scanned));
    }
    const double ratio = scanSeconds / writeSeconds;
    std::printf("%lld-part scan %.3f s, %lld writes of the growing collection alone %.3f s, ratio %.3f "
                "(target: at most 1.5) %s\n",
                static_cast<long long>(partCount), scanSeconds, static_cast<long long>(partCount), writeSeconds, ratio,
                ratio <= 1.5 ? "PASS" : "FAIL");
    return qm::bench::statusOf(ratio <= 1.5);
}
