// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Json.h"
#include "models/ModelTestSupport.h"
#include "models/RegionalModelCatalog.h"
#include "models/adaptive/AdaptiveModelSpec.h"
#include "services/adaptive/RequiredPackPaths.h"
#include "services/adaptive/VerifiedModelInventoryScan.h"
#include "speech/server/SpeechModelPackManifest.h"
#include "support/fakes/FakeAdaptiveSetupReadings.h"

namespace qm::test {

// This computer: 24,000,000,000 bytes of memory, x86_64, no GPU, 70 GB free.
inline MacHardwareSnapshot linuxPc()
{
    MacHardwareSnapshot snapshot;
    snapshot.architecture = MacHardwareSnapshot::Architecture::x86_64;
    snapshot.physicalMemoryBytes = 24'000'000'000ULL;
    snapshot.freeDiskBytes = 70'000'000'000LL;
    return snapshot;
}

// A pack of generated files carrying exactly `paths`, for a pinned snapshot.
inline PackFixture packFor(const QString& id, const QString& repository, const QString& revision,
                                 const QSet<QString>& paths)
{
    // The file list and the contents are emptied together because the loop refills them in step.
    // An entry left in only one of them would make the manifest and the written tree disagree.
    PackFixture fixture = makePack(id, repository);
    fixture.pack.revision = revision;
    fixture.pack.files.clear();
    fixture.contents.clear();
    for (const QString& path : paths) {
        // The bytes name both pack and path, so two packs that share a path still get different
        // digests. For id `qwen-voice`, a path `config.json` would hold the 22 bytes
        // `qwen-voice:config.json`.
        const QByteArray data = id.toUtf8() + ':' + path.toUtf8();
        fixture.contents.push_back({path, data});
        fixture.pack.files.push_back({path, sha256Hex(data), data.size(), std::nullopt, std::nullopt});
    }
    return fixture;
}

inline PackFixture modelPack(AdaptiveModelID id)
{
    // Repository, revision and paths are read from the model's own spec, so the pack keeps
    // matching a lookup by those three when a pin changes. Only the pack id is formed here.
    const AdaptiveModelSpec& model = AdaptiveModelSpec::spec(id);
    return packFor(rawValue(id).toLower(), model.repository, model.revision, requiredPackPaths(model));
}

inline PackFixture qwenVoicePack()
{
    const auto& artifact = SpeechModelPackManifest::qwen3TTS06BCustomVoice();
    return packFor(u"qwen-voice"_qs, artifact.repository, artifact.revision, artifact.requiredPaths());
}

// A computer for the scans: a released manifest of three packs, a downloader root and one model-hub
// cache root, all in a fresh folder.
struct Computer {
    // Declaration order matters: `configuration()` reads `folder` while `downloader` is being
    // initialised, and `catalog` takes the finished downloader. The catalog's callback holds
    // `this`, so it reads the folder of the object it was built in.
    QString folder = freshFolder(u"inventory"_qs);
    PackFixture languageModel = modelPack(AdaptiveModelID::gemma4E2B4Bit);
    PackFixture voice = modelPack(AdaptiveModelID::supertonic3);
    PackFixture qwenVoice = qwenVoicePack();
    std::shared_ptr<RegionalModelDownloader> downloader = std::make_shared<RegionalModelDownloader>(configuration());
    RegionalModelCatalog catalog{downloader, [this] { return std::optional(folder + u"/manifest.json"_qs); }};
    FakeAdaptiveSetupReadings readings;

    // The body runs after the members are built, so the manifest file appears only once the
    // catalog already exists.
    Computer() { writeManifest({languageModel.pack, voice.pack, qwenVoice.pack}); }

    RegionalModelDownloader::Configuration configuration() const
    {
        RegionalModelDownloader::Configuration c;
        c.rootURL = folder + u"/models"_qs;
        c.localReuseRoots = QStringList{hubRoot()};
        return c;
    }
    QString hubRoot() const { return folder + u"/hub"_qs; }
    void writeManifest(std::vector<RegionalModelDistribution::Pack> packs) const
    {
        RegionalModelDistribution::Manifest manifest = validManifest(RegionalModelDistribution::ManifestStatus::released);
        manifest.packs = std::move(packs);
        writeFile(folder + u"/manifest.json"_qs, json::write(manifest.toJson()));
    }
    void install(const PackFixture& fixture) const { fixture.writeTree(downloader->installDirectory(fixture.pack)); }
    void cacheInHub(const PackFixture& fixture) const
    {
        // `replace` edits in place, hence the copy. A repository `org/name` at revision `abc` ends
        // up under `hub/models--org--name/snapshots/abc`.
        const QString key = QString(fixture.pack.repository).replace(u'/', u"--"_qs);
        fixture.writeTree(hubRoot() + u"/models--"_qs + key + u"/snapshots/"_qs + fixture.pack.revision);
    }
    VerifiedModelInventory inventory(std::stop_token token = {})
    {
        // The scan uses this object's own `readings`, so a test sets their fields before calling.
        return verifiedModelInventory(u"F1"_qs, catalog, readings, token);
    }
};

} // namespace qm::test
