// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/gigaam/GigaAMEngine.h"

#include "platform/http/HttpClient.h"
#include "resources/LocalComputeCoordinator.h"
#include "speech/gigaam/GigaAMTestModels.h"
#include "support/OnWorker.h"
#include "support/https/HttpsTestServer.h"
#include "support/models/Manifests.h"
#include "support/models/RegionalModelsHome.h"
#include "support/speech/StatusLog.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>

namespace qm {

// GigaAM engines over test models that a local HTTPS server publishes, in a
// home of their own with its regional model folders.
class GigaAMEngineTest : public ::testing::Test, protected test::RegionalModelsHome {
protected:
    using GigaAMTestModel = test::GigaAMTestModel;
    using HttpsTestServer = test::HttpsTestServer;
    using Mode = GigaAMMultilingualMode;
    using Workload = LocalComputeCoordinator::Workload;

    // Must stay declared before http, whose configuration takes this server's certificate: members
    // are built in declaration order, and HTTPS requests need that certificate to be accepted.
    HttpsTestServer server;
    HttpClient http{HttpClient::Configuration{server.certificatePem()}};
    test::StatusLog statuses;

    // Builds the engine's dependencies around one test model. The pins and artifacts come from the
    // same model, and the origin is the local server, so downloads go there. The struct holds
    // plain addresses of fixture members, so an engine made from it must not outlive the fixture;
    // tests keep theirs as a local.
    GigaAMEngine::Dependencies dependencies(const GigaAMTestModel& model)
    {
        GigaAMEngine::Dependencies d;
        d.pins = model.pins();
        d.artifacts = model.artifacts();
        d.hubOrigin = server.origin();
        d.http = &http;
        d.catalog = catalog.get();
        d.registry = &registry;
        d.downloadCenter = &center;
        return d;
    }

    // Takes the revision from the engine's own spec, so the expected path follows the mode it was
    // built with: "/", repository, "/resolve/", revision, "/", then the file's remote path.
    std::string resolvePath(const GigaAMEngine& engine, const QString& remotePath) const
    {
        return ("/" + test::testRepository + u"/resolve/"_qs + engine.spec().revision + u'/' + remotePath).toStdString();
    }

    // Expects one request for every file of the model.
    void serve(const GigaAMEngine& engine, const GigaAMTestModel& model, bool hold = false)
    {
        // With hold set, each file's handler is wrapped in holdBefore; otherwise the files are
        // served directly.
        for (auto it = model.files.begin(); it != model.files.end(); ++it) {
            auto handler = server.serveFile({it.value().toStdString()});
            server.expect("GET", resolvePath(engine, it.key()), hold ? server.holdBefore(handler) : handler);
        }
    }

    // A withdrawn manifest listing the model's pack: the distribution policy
    // disables the model.
    void withdrawnPack(const GigaAMEngine& engine, const GigaAMTestModel& model)
    {
        publishPack(engine, model, RegionalModelDistribution::ManifestStatus::withdrawn);
    }

    // Writes a manifest with one pack into the home and points manifestURL at it.
    void publishPack(const GigaAMEngine& engine, const GigaAMTestModel& model,
                     RegionalModelDistribution::ManifestStatus status,
                     RegionalModelDistribution::RedistributionStatus redistribution =
                         RegionalModelDistribution::RedistributionStatus::approved)
    {
        using Distribution = RegionalModelDistribution;
        Distribution::Pack pack;
        pack.id = u"gigaam-test"_qs;
        pack.displayName = u"Test pack"_qs;
        pack.repository = test::testRepository;
        pack.revision = engine.spec().revision;
        pack.installDirectory = pack.id;
        pack.allowsUpstreamFallback = true;
        pack.redistributionStatus = redistribution;
        pack.licenses = {Distribution::LicenseRequirement{u"MIT"_qs, u"MIT License"_qs, u"https://example.com/license"_qs,
                                                          u"LICENSE"_qs, {}, {}, {}, false, {}}};
        // Path, digest and size are copied from the model's artifacts, so the pack describes the
        // same files that serve() offers.
        for (const auto& artifact : model.artifacts())
            pack.files.push_back({artifact.remotePath, artifact.sha256, artifact.byteCount, std::nullopt, std::nullopt});
        const QString path = home.filePath(u"regional-model-manifest.json"_qs);
        ASSERT_TRUE(test::writeManifestFile(path, test::manifestOf({pack}, status)));
        // Reached only when the manifest was written: a failed ASSERT returns from this helper
        // alone, leaving manifestURL as it was and the calling test running.
        manifestURL = path;
    }

    // Loads through onWorker, not directly on the test's thread, and records progress in the
    // shared status log.
    bool ensureLoaded(GigaAMEngine& engine, bool allowsDownload)
    {
        return test::onWorker([&] { return engine.ensureLoaded(allowsDownload, statuses.callback()); });
    }
};

} // namespace qm
