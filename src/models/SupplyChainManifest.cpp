// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/SupplyChainManifest.h"

#include "models/UnpinnedArtifactError.h"

#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace qm {

using Artifact = SupplyChainManifest::Artifact;
using ArtifactSet = SupplyChainManifest::ArtifactSet;

// The digests of the upstream files are facts about published files that this
// build does not carry yet: every pin below leaves its digest empty.
const QString SupplyChainManifest::ytDlpVersion = u"2026.08.19"_qs;

namespace {

// A set whose local names equal the remote paths.
ArtifactSet samePathSet(std::initializer_list<std::pair<const char*, qint64>> entries)
{
    ArtifactSet set;
    for (const auto& [path, count] : entries) {
        // The paths must stay plain Latin-1 text, because fromLatin1 reads them byte by byte.
        const QString remote = QString::fromLatin1(path);
        // Keeping the folder in the local name lets "ctc/validation.json" and
        // "large_ctc/validation.json" sit side by side. Insert replaces an entry with an equal
        // key, so a path listed twice would keep its last byte count.
        set.insert(remote, Artifact{remote, remote, QString(), count});
    }
    return set;
}

// Takes `base` by value, so a shared static set passed in is copied and stays unchanged. Where
// both sets hold the same remote path, the entry of `extra` wins.
ArtifactSet merged(ArtifactSet base, const ArtifactSet& extra)
{
    for (auto it = extra.begin(); it != extra.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

} // namespace

const ArtifactSet& SupplyChainManifest::gigaAMV3Artifacts()
{
    // Built on the first call, with initialisation guarded by the language against concurrent
    // callers. Later calls return a reference to the same set, which callers may keep but not
    // change.
    static const ArtifactSet set = samePathSet({
        {"v3_e2e_ctc.onnx", 885'950'079},
        {"v3_e2e_ctc_vocab.txt", 2'007},
    });
    return set;
}

const ArtifactSet& SupplyChainManifest::multilingualCommonArtifacts()
{
    static const ArtifactSet set = samePathSet({
        {"LICENSE", 1'070},
        {"README.md", 2'827},
        {"SHA256SUMS", 634},
    });
    return set;
}

const ArtifactSet& SupplyChainManifest::gigaAMMultilingualCompactArtifacts()
{
    // Calling the accessor, rather than reading a global, makes sure the common set exists before
    // it is merged, whatever is called first. The two lists share no path, so the result has 3 + 3
    // = 6 entries.
    static const ArtifactSet set = merged(multilingualCommonArtifacts(), samePathSet({
                                                                             {"ctc/multilingual_ctc.onnx", 885'369'820},
                                                                             {"ctc/multilingual_ctc.yaml", 1'172},
                                                                             {"ctc/validation.json", 734},
                                                                         }));
    return set;
}

const ArtifactSet& SupplyChainManifest::gigaAMMultilingualMaximumArtifacts()
{
    static const ArtifactSet set =
        merged(multilingualCommonArtifacts(), samePathSet({
                                                  {"large_ctc/multilingual_large_ctc.onnx", 3'442'153},
                                                  {"large_ctc/multilingual_large_ctc.onnx.data", 2'341'277'980},
                                                  {"large_ctc/multilingual_large_ctc.yaml", 1'180},
                                                  {"large_ctc/validation.json", 787},
                                              }));
    return set;
}

const ArtifactSet& SupplyChainManifest::supertonicArtifacts()
{
    // The lambda runs once, as the initialiser, so the set can be filled in a loop and still be
    // const afterwards.
    static const ArtifactSet set = [] {
        const std::initializer_list<std::pair<const char*, qint64>> entries{
            {"onnx/duration_predictor.onnx", 3'700'147},
            {"onnx/text_encoder.onnx", 36'416'150},
            {"onnx/vector_estimator.onnx", 256'534'781},
            {"onnx/vocoder.onnx", 101'424'195},
            {"onnx/tts.json", 8'253},
            {"onnx/unicode_indexer.json", 277'676},
            {"voice_styles/F1.json", 292'046},
            {"voice_styles/F2.json", 292'423},
            {"voice_styles/F3.json", 290'794},
            {"voice_styles/F4.json", 291'808},
            {"voice_styles/F5.json", 291'479},
            {"voice_styles/M1.json", 291'748},
            {"voice_styles/M2.json", 292'055},
            {"voice_styles/M3.json", 290'198},
            {"voice_styles/M4.json", 291'522},
            {"voice_styles/M5.json", 291'469},
        };
        ArtifactSet out;
        for (const auto& [path, count] : entries) {
            const QString remote = QString::fromLatin1(path);
            // Takes the part after the last slash: "voice_styles/F1.json" is stored locally as
            // "F1.json", so both remote folders end up in one local folder.
            const QString local = remote.section(u'/', -1);
            // The key is still the full remote path, so the hash would not notice two files with
            // the same last part. A new entry therefore needs a file name that no other entry
            // uses.
            out.insert(remote, Artifact{remote, local, QString(), count});
        }
        return out;
    }();
    return set;
}

void SupplyChainManifest::requirePinned(const ArtifactSet& artifacts)
{
    // QHash has no defined iteration order, so all unpinned paths are collected and the smallest
    // is reported; stopping at the first hit could name a different file from run to run. Capitals
    // sort before small letters: of "ctc/validation.json" and "LICENSE", "LICENSE" is named. An
    // empty set passes.
    QStringList unpinned;
    for (const Artifact& artifact : artifacts) {
        if (!artifact.isPinned())
            unpinned.append(artifact.remotePath);
    }
    if (!unpinned.isEmpty())
        throw UnpinnedArtifactError(*std::min_element(unpinned.begin(), unpinned.end()));
}

void SupplyChainManifest::requirePinned(const QString& name, const QString& sha256)
{
    // Only an empty digest is refused here; length and characters are not looked at.
    if (sha256.isEmpty())
        throw UnpinnedArtifactError(name);
}

qint64 SupplyChainManifest::totalBytes(const ArtifactSet& artifacts)
{
    // The sum needs 64 bits: the maximum multilingual set adds up to 2,344,726,631 bytes, more
    // than a signed 32-bit integer holds. An empty set gives 0.
    qint64 total = 0;
    for (const Artifact& artifact : artifacts)
        total += artifact.byteCount;
    return total;
}

} // namespace qm
