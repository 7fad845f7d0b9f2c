// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/nemotron/NemotronTestFixture.h"

#include "models/ArtifactIntegrity.h"
#include "platform/http/HttpClient.h"
#include "support/LoggedText.h"
#include "support/https/HttpsTestServer.h"

namespace qm {
namespace {

using test::onWorker;

// No approved pack, and a pin table the test made for two files it serves
// from the model hub at the pinned revision.
class NemotronPinnedFetchTest : public test::NemotronTestFixture {
protected:
    // Declared before the client, whose configuration needs this server's certificate when it is
    // constructed.
    test::HttpsTestServer server;
    HttpClient http{HttpClient::Configuration{server.certificatePem()}};
    // The keys serve both as paths below the hub's revision and as paths below the cache root, so
    // the same key is used to serve, pin and look up a file.
    const QHash<QString, QByteArray> files{
        {u"multilingual/560ms/metadata.json"_qs, "{\"chunk\": 560}"},
        {u"multilingual/560ms/encoder.mlmodelc/weights/weight.bin"_qs, QByteArray(4096, 'e')},
    };

    // Pins, client and hub origin reach the engine through its dependencies at construction, so
    // the engine made by the base fixture is replaced.
    void SetUp() override
    {
        NemotronTestFixture::SetUp();
        NemotronModelPins pins;
        // Digest and size are computed from the very bytes in the map. A file served unchanged
        // therefore verifies, and any changed byte does not.
        for (auto it = files.begin(); it != files.end(); ++it)
            pins.files.insert(it.key(), {it.key(), it.key(), test::bytesSha256Hex(it.value()), it.value().size()});
        NemotronStreamEngine::Dependencies d = dependencies(pins);
        d.http = &http;
        d.hubOrigin = server.origin();
        engine = std::make_unique<NemotronStreamEngine>(d);
    }

    // Builds the path the engine must request: repository, then resolve, then the pinned revision,
    // then the file. A request for another revision would not match the expectation.
    static std::string hubPath(const QString& file)
    {
        return (u"/"_qs + QString::fromLatin1(NemotronModelPack::repository) + u"/resolve/"_qs
                + QString::fromLatin1(NemotronModelPack::revision) + u'/' + file)
            .toStdString();
    }

    void serve(const QString& file, const QByteArray& bytes)
    {
        server.expect("GET", hubPath(file), server.serveFile({bytes.toStdString()}));
    }
};

TEST_F(NemotronPinnedFetchTest, ThePinnedFilesAreFetchedIntoTheCacheAndVerifiedBeforeTheyCount)
{
    for (auto it = files.begin(); it != files.end(); ++it)
        serve(it.key(), it.value());
    const QString variant = NemotronModelPack::variantDirectory(backend->cacheDirectory());
    EXPECT_EQ(onWorker([&] { return engine->resolveModelDirectory(true, statuses.callback()); }), variant);
    // The download's entry is removed from the center once it has ended, just as the downloading
    // flag is reset.
    EXPECT_TRUE(center.items().isEmpty());
    EXPECT_FALSE(engine->isDownloading());

    // Verified now, so the cache is found without asking the hub again.
    EXPECT_EQ(onWorker([&] { return engine->resolveModelDirectory(false, {}); }), variant);
}

TEST_F(NemotronPinnedFetchTest, ADamagedCachedFileIsDiscardedAndFetchedAgain)
{
    const QString metadata = u"multilingual/560ms/metadata.json"_qs;
    const QString weights = u"multilingual/560ms/encoder.mlmodelc/weights/weight.bin"_qs;
    // The weights are cached intact; the metadata is cached with other bytes.
    for (const auto& [file, bytes] : {std::pair{weights, files.value(weights)}, std::pair{metadata, QByteArray("{}")}}) {
        const QString path = QDir(backend->cacheDirectory()).filePath(file);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // Only the metadata is served. The cached weights still match their pin, so they must be kept
    // and not requested, which the count of one request confirms.
    serve(metadata, files.value(metadata));
    EXPECT_NE(load(true), nullptr);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(test::loggedLines().contains(u"Nemotron cached model file failed verification: "_qs + metadata));
}

TEST_F(NemotronPinnedFetchTest, AServedFileWithAWrongDigestIsRefusedAndNothingIsLoaded)
{
    const QString metadata = u"multilingual/560ms/metadata.json"_qs;
    QByteArray tampered = files.value(metadata);
    // Changes one byte and keeps the length, so the size still matches and the digest alone gives
    // the file away.
    tampered[0] = '[';
    // The weights are valid here, and the metadata may be refused before or after they are
    // requested, so any number of requests is accepted.
    server.expect("GET", hubPath(u"multilingual/560ms/encoder.mlmodelc/weights/weight.bin"_qs),
                  server.serveFile({files.value(u"multilingual/560ms/encoder.mlmodelc/weights/weight.bin"_qs)
                                        .toStdString()}))
        .anyTimes();
    serve(metadata, tampered);
    EXPECT_EQ(load(true), nullptr);
    EXPECT_TRUE(backend->callsOf(u"loadModels"_qs).isEmpty());
    EXPECT_TRUE(statuses.texts().last().startsWith(u"Streaming model failed: "_qs));
    // The refused bytes must not stay in the cache, where a later lookup would find them under the
    // pinned name.
    EXPECT_FALSE(QFileInfo::exists(QDir(backend->cacheDirectory()).filePath(metadata)));
    EXPECT_FALSE(engine->isDownloading());
}

} // namespace
} // namespace qm
