// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/nemotron/NemotronModelPack.h"

#include "core/AppFolders.h"
#include "core/ApplicationResources.h"
#include "models/ArtifactIntegrity.h"
#include "models/RegionalModelCatalog.h"
#include "models/RegionalModelDistribution.h"
#include "speech/nemotron/NemotronModelPins.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <vector>

namespace qm {

namespace {

using Distribution = RegionalModelDistribution;

// One file to verify, taken from a manifest or from the pin table. allVerify joins the path to the
// folder it is given, which is the variant folder for manifest files and the pack's root for
// pinned ones.
struct ExpectedFile {
    QString path; // relative to the variant folder
    qint64 byteCount = 0;
    QString sha256;
};

bool isNonEmptyRegularFile(const QString& path)
{
    struct stat status {};
    // lstat describes a link itself and not its target, which is what lets the S_ISREG test turn a
    // symbolic link down.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return S_ISREG(status.st_mode) && status.st_size > 0;
}

// An unopenable, oversized, malformed, invalid or unreleased manifest gives none, so the caller
// cannot tell these cases apart.
std::optional<Distribution::Manifest> readReleasedManifest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte past the limit is enough to refuse the file.
    const QByteArray data = file.read(NemotronModelPack::maximumManifestSize + 1);
    if (data.size() > NemotronModelPack::maximumManifestSize)
        return std::nullopt;
    try {
        Distribution::Manifest manifest = Distribution::Manifest::decode(data);
        manifest.validate();
        if (manifest.status != Distribution::ManifestStatus::released)
            return std::nullopt;
        return manifest;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The approved pinned pack's variant files, or none.
std::optional<std::vector<ExpectedFile>> expectedVariantFiles(const Distribution::Manifest& manifest)
{
    const Distribution::Pack* pack = manifest.pack(QString::fromLatin1(NemotronModelPack::packID));
    // Repository and revision must equal the compiled-in constants, so a manifest that lists
    // another revision under the same pack ID is refused.
    if (!pack || pack->repository != QLatin1String(NemotronModelPack::repository)
        || pack->revision != QLatin1String(NemotronModelPack::revision)
        || pack->redistributionStatus != Distribution::RedistributionStatus::approved)
        return std::nullopt;
    // The trailing slash keeps a sibling folder whose name merely begins with "560ms" from
    // matching. "multilingual/560ms/metadata.json" is cut to "metadata.json".
    const QString prefix = QString::fromLatin1(NemotronModelPack::variantFolder) + u'/';
    std::vector<ExpectedFile> files;
    for (const auto& file : pack->files) {
        if (file.relativePath.startsWith(prefix))
            files.push_back({file.relativePath.mid(prefix.size()), file.byteCount, file.sha256});
    }
    // An empty list would make allVerify accept any folder, since there would be nothing to check.
    if (files.empty())
        return std::nullopt;
    return files;
}

// Stops at the first file that fails. An empty list gives true, so both callers rule that case out
// beforehand.
bool allVerify(const QString& directory, const std::vector<ExpectedFile>& files)
{
    const QDir folder(directory);
    for (const auto& file : files) {
        try {
            ArtifactIntegrity::verify(folder.filePath(file.path), file.byteCount, file.sha256);
        } catch (const std::exception&) {
            return false;
        }
    }
    return true;
}

} // namespace

const QStringList& NemotronModelPack::requiredFiles()
{
    static const QStringList files = [] {
        QStringList list{u"metadata.json"_qs, u"tokenizer.json"_qs};
        // Three files in each of five bundles, plus the two above, make 2 + 5 × 3 = 17.
        for (const char* part : {"encoder", "decoder", "joint", "preprocessor", "decoder_joint"}) {
            const QString bundle = QString::fromLatin1(part) + u".mlmodelc/"_qs;
            list << bundle + u"coremldata.bin"_qs << bundle + u"model.mil"_qs << bundle + u"weights/weight.bin"_qs;
        }
        return list;
    }();
    return files;
}

const QSet<QString>& NemotronModelPack::requiredPackPaths()
{
    static const QSet<QString> paths = [] {
        QSet<QString> set;
        // Unlike the entries of requiredFiles, these paths include the variant folder, as in
        // "multilingual/560ms/tokenizer.json".
        for (const char* file : {"metadata.json", "tokenizer.json", "encoder.mlmodelc/coremldata.bin",
                                 "decoder.mlmodelc/coremldata.bin", "joint.mlmodelc/coremldata.bin"})
            set.insert(QString::fromLatin1(variantFolder) + u'/' + QString::fromLatin1(file));
        return set;
    }();
    return paths;
}

QString NemotronModelPack::variantDirectory(const QString& folder)
{
    return QDir(folder).filePath(QString::fromLatin1(variantFolder));
}

QStringList NemotronModelPack::candidateModelDirectories(const QString& backendCacheDirectory)
{
    const QString root = QDir(appDataFolder(u"models/v1"_qs)).filePath(u"models/v1"_qs);
    // The revision is part of the path, so files installed under another revision are not found
    // here.
    const QString regional = QDir(root).filePath(QString::fromLatin1(packID) + u'/' + QString::fromLatin1(revision));
    // The order matters: manifestVerifiedDirectory returns the first folder that verifies, so the
    // regional install wins when both do.
    return {variantDirectory(regional), variantDirectory(backendCacheDirectory)};
}

bool NemotronModelPack::hasInstalledFiles(const QString& directory)
{
    const QDir folder(directory);
    // A truncated file still passes as long as it is not empty; only the methods that verify size
    // and digest notice the damage.
    return std::all_of(requiredFiles().begin(), requiredFiles().end(),
                       [&](const QString& file) { return isNonEmptyRegularFile(folder.filePath(file)); });
}

bool NemotronModelPack::hasInstalledFiles(const QStringList& directories)
{
    return std::any_of(directories.begin(), directories.end(),
                       [](const QString& directory) { return hasInstalledFiles(directory); });
}

std::optional<QString> NemotronModelPack::regionalManifestResourceURL()
{
    return ApplicationResources::url(QString::fromLatin1(RegionalModelCatalog::manifestResourceName), u"json"_qs);
}

std::optional<QString> NemotronModelPack::manifestVerifiedDirectory(const QStringList& directories,
                                                                    std::optional<QString> manifestURL)
{
    if (!manifestURL)
        manifestURL = regionalManifestResourceURL();
    if (!manifestURL)
        return std::nullopt;
    const auto manifest = readReleasedManifest(*manifestURL);
    if (!manifest)
        return std::nullopt;
    const auto files = expectedVariantFiles(*manifest);
    if (!files)
        return std::nullopt;
    // A folder is accepted whole or not at all; files are never combined from two candidates.
    for (const QString& directory : directories) {
        if (allVerify(directory, *files))
            return directory;
    }
    return std::nullopt;
}

std::optional<QString> NemotronModelPack::pinVerifiedDirectory(const QString& root, const NemotronModelPins& pins)
{
    // One entry without a digest makes the whole table count as empty, so a partly pinned model is
    // never accepted.
    if (pins.isEmpty())
        return std::nullopt;
    std::vector<ExpectedFile> files;
    for (const auto& artifact : pins.files)
        files.push_back({artifact.localFileName, artifact.byteCount, artifact.sha256});
    // Pinned paths already contain the variant folder, so they are checked from the root, while
    // the caller gets the variant folder. With root "/m", "/m/multilingual/560ms/metadata.json" is
    // checked and "/m/multilingual/560ms" is returned.
    if (!allVerify(root, files))
        return std::nullopt;
    return variantDirectory(root);
}

} // namespace qm
