// SPDX-License-Identifier: GPL-3.0-or-later
// The file rules of the resume store: where an output's state lives, the file
// digest every translation record uses, and how the manifest is written.
#include "translation/engine/TranslationResumeStore.h"

#include "base/AtomicFile.h"
#include "models/ArtifactIntegrity.h"
#include "translation/jobs/TranslationResumeStoreManifest.h"

#include <QDir>
#include <QFileInfo>

namespace qm {
namespace {

// The name without its last extension; a leading dot does not start one.
QString withoutLastExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

QString parentOf(const QString& standardized)
{
    return QFileInfo(standardized).path();
}

} // namespace

QString TranslationResumeStore::standardizedPath(const QString& path)
{
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

QString TranslationResumeStore::stateDirectory(const QString& outputPath)
{
    const QString output = standardizedPath(outputPath);
    const QFileInfo info(output);
    return QDir(info.path()).filePath(u"."_qs + info.fileName() + u".quillmarsh-translation"_qs);
}

QString TranslationResumeStore::fileSHA256(const QString& path)
{
    // One digest routine for every translation record and the artifacts.
    return ArtifactIntegrity::sha256OfFile(path);
}

bool TranslationResumeStore::isSameOutput(const QString& first, const QString& second)
{
    const QString a = standardizedPath(first);
    const QString b = standardizedPath(second);
    return parentOf(a) == parentOf(b)
           && withoutLastExtension(QFileInfo(a).fileName()) == withoutLastExtension(QFileInfo(b).fileName());
}

void TranslationResumeStore::saveManifest(const Manifest& manifest, const QString& manifestPath)
{
    writeFileAtomically(manifestPath, manifest.encoded(), privateFileMode);
}

} // namespace qm
