// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/ParakeetTestPack.h"

#include "models/SHA256Digest.h"
#include "speech/parakeet/ParakeetEngine.h"
#include "speech/parakeet/ParakeetTestGraphs.h"
#include "support/models/Manifests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <stdexcept>

namespace qm::test {

using Distribution = RegionalModelDistribution;

// Builds a speech pack in memory and gives it out in two matching forms, a manifest and files on
// disk. The file map is the common source: pack() derives each entry's digest and size from it and
// writeInto() writes the same bytes, so a test that edits the map before both calls keeps the two
// in agreement. The layout pointer gives pack() only the repository and revision, so another
// layout needs another file map too, as in onnx().
QMap<QString, QByteArray> ParakeetTestPack::defaultFiles()
{
    QMap<QString, QByteArray> files;
    for (const QString& path : ParakeetPackLayout::compiled().requiredFiles)
        files.insert(path, path.toUtf8());
    // QMap::insert replaces the value of an existing key, so the vocabulary wins even if the
    // layout lists this path and a marker was just put there.
    files.insert(u"parakeet_vocab.json"_qs, R"({"0": "<unk>", "1": "▁hello", "2": "▁world"})");
    return files;
}

ParakeetTestPack ParakeetTestPack::onnx()
{
    ParakeetTestPack pack;
    pack.layout = &ParakeetPackLayout::onnx();
    // Replaces the whole default map, so no marker file of the compiled layout stays in the pack.
    pack.files = {{u"nemo128.onnx"_qs, ParakeetTestGraphs::frontEnd()},
                  {u"encoder-model.int8.onnx"_qs, ParakeetTestGraphs::encoder()},
                  {u"decoder_joint-model.int8.onnx"_qs, ParakeetTestGraphs::decoderJoint(1)},
                  {u"vocab.txt"_qs, ParakeetTestGraphs::vocabulary()}};
    return pack;
}

Distribution::Pack ParakeetTestPack::pack() const
{
    Distribution::Pack pack;
    pack.id = u"parakeet-test"_qs;
    pack.displayName = u"Fast speech test pack"_qs;
    pack.repository = layout->repository;
    pack.revision = layout->revision;
    pack.installDirectory = pack.id;
    pack.allowsUpstreamFallback = true;
    pack.redistributionStatus = Distribution::RedistributionStatus::approved;
    pack.licenses = {Distribution::LicenseRequirement{u"MIT"_qs, u"MIT License"_qs, u"https://example.com/license"_qs,
                                                      u"LICENSE"_qs, {}, {}, {}, false, {}}};
    for (auto it = files.begin(); it != files.end(); ++it)
        pack.files.push_back({it.key(), SHA256Digest::hexString(SHA256Digest::of(it.value())),
                              qint64(it.value().size()), std::nullopt, std::nullopt});
    return pack;
}

void ParakeetTestPack::publish(const QString& path) const
{
    if (!test::writeManifestFile(path, test::manifestOf({pack()})))
        throw std::runtime_error("cannot write the test manifest");
}

void ParakeetTestPack::writeInto(const QString& folder) const
{
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString path = QDir(folder).filePath(it.key());
        // Keys may contain subfolders, which QFile does not create when it opens a file.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A short write is a failure too, because the manifest states the full size.
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            throw std::runtime_error("cannot write a test pack file");
    }
}

} // namespace qm::test
