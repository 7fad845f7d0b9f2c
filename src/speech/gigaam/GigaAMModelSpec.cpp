// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/GigaAMModelSpec.h"

namespace qm {

namespace {

// Supplies the fixed description of each model mode and combines it with the configured pins.
// forMode() hands out one of three static specs, and artifacts() fills the pinned digests into a
// copy of the mode's file table. For the Russian model the table is first rewritten to the
// published name and size; the spec's model file goes through the same mapping, so both name the
// same file.
constexpr auto russianRevision = "322c3b29492673eb7d0b434bfa9dfb8653e34d02";
constexpr auto multilingualRevision = "a74a2ad96354f4c16a508dca2b5ad1035711a68f";

// A file the engine knows by one name whose pinned, published form has
// another name and size. The full-precision Russian graph has no published
// pin; its 8-bit graph at the same revision has, reads the same inputs and
// writes the same vocabulary, so the engine fetches, checks and opens that.
struct PublishedFile {
    // The name to look up, as the manifest's table gives it.
    const char* name;
    const char* publishedName;
    // Replaces the table's size, so that size checks fit the file that is really fetched.
    qint64 byteCount;
};

constexpr PublishedFile russianPublishedFiles[] = {
    {"v3_e2e_ctc.onnx", "v3_e2e_ctc.int8.onnx", 224'893'347},
};

// Null means that the file is published under the name it already has.
const PublishedFile* publishedFile(const QString& name)
{
    for (const PublishedFile& file : russianPublishedFiles) {
        if (name == QLatin1String(file.name))
            return &file;
    }
    return nullptr;
}

// "v3_e2e_ctc.onnx" becomes "v3_e2e_ctc.int8.onnx"; a name without an entry comes back unchanged.
QString publishedName(const char* name)
{
    const PublishedFile* file = publishedFile(QString::fromLatin1(name));
    return QString::fromLatin1(file ? file->publishedName : name);
}

// The Russian artifact table under the published names and sizes.
SupplyChainManifest::ArtifactSet publishedRussianArtifacts()
{
    SupplyChainManifest::ArtifactSet set;
    for (const auto& artifact : SupplyChainManifest::gigaAMV3Artifacts()) {
        SupplyChainManifest::Artifact published = artifact;
        if (const PublishedFile* file = publishedFile(artifact.remotePath)) {
            published.remotePath = QString::fromLatin1(file->publishedName);
            published.localFileName = published.remotePath;
            published.byteCount = file->byteCount;
        }
        // Keyed by the published path, because artifacts() looks up digests by this key: the pins
        // must list the 8-bit graph's digest under its published name.
        set.insert(published.remotePath, published);
    }
    return set;
}

} // namespace

const GigaAMModelSpec& GigaAMModelSpec::forMode(std::optional<GigaAMMultilingualMode> mode)
{
    // The initialisers are positional, in the order of the struct's members, so a member added in
    // the middle shifts the values after it. The specs are static, which keeps the returned
    // reference valid after the call.
    static const GigaAMModelSpec russian{std::nullopt,
                                         u"GigaAM-v3"_qs,
                                         u"speech.russian"_qs,
                                         u"gigaam-v3"_qs,
                                         publishedName("v3_e2e_ctc.onnx"),
                                         u"v3_e2e_ctc_vocab.txt"_qs,
                                         256,
                                         QString::fromLatin1(russianRevision),
                                         u"gigaam"_qs};
    static const GigaAMModelSpec compact{GigaAMMultilingualMode::compact220M,
                                         u"GigaAM Multilingual 220M"_qs,
                                         u"speech.multilingual.compact"_qs,
                                         u"gigaam-multilingual-220m"_qs,
                                         u"ctc/multilingual_ctc.onnx"_qs,
                                         std::nullopt,
                                         70,
                                         QString::fromLatin1(multilingualRevision),
                                         u"gigaam-multilingual-compact220M"_qs};
    static const GigaAMModelSpec maximum{GigaAMMultilingualMode::maximum600M,
                                         u"GigaAM Multilingual 600M"_qs,
                                         u"speech.multilingual.maximum"_qs,
                                         u"gigaam-multilingual-600m"_qs,
                                         u"large_ctc/multilingual_large_ctc.onnx"_qs,
                                         std::nullopt,
                                         70,
                                         QString::fromLatin1(multilingualRevision),
                                         u"gigaam-multilingual-maximum600M"_qs};
    if (!mode)
        return russian;
    return *mode == GigaAMMultilingualMode::compact220M ? compact : maximum;
}

const GigaAMModelPins::Family& GigaAMModelSpec::family(const GigaAMModelPins& pins) const
{
    // Both multilingual modes share one family; only the remote path tells their digests apart.
    return mode ? pins.multilingual : pins.russian;
}

const SupplyChainManifest::ArtifactSet& GigaAMModelSpec::baseArtifacts() const
{
    static const SupplyChainManifest::ArtifactSet russian = publishedRussianArtifacts();
    if (!mode)
        return russian;
    return *mode == GigaAMMultilingualMode::compact220M ? SupplyChainManifest::gigaAMMultilingualCompactArtifacts()
                                                        : SupplyChainManifest::gigaAMMultilingualMaximumArtifacts();
}

QString GigaAMModelSpec::repository(const GigaAMModelPins& pins) const
{
    return family(pins).repository;
}

SupplyChainManifest::ArtifactSet GigaAMModelSpec::artifacts(const GigaAMModelPins& pins) const
{
    // A copy, so the shared static tables never carry digests from one set of pins into a call
    // with another.
    SupplyChainManifest::ArtifactSet set = baseArtifacts();
    const auto& digests = family(pins).sha256;
    // A path without a pinned digest gets an empty string, whatever the table held before, and
    // GigaAMPinnedDownload::downloadURL() then gives no address for it.
    for (auto it = set.begin(); it != set.end(); ++it)
        it->sha256 = digests.value(it.key());
    return set;
}

} // namespace qm
