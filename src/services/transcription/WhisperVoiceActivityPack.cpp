// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/WhisperVoiceActivityPack.h"

#include "core/ConfigurationFile.h"
#include "models/RegionalInstallFlights.h"
#include "models/RegionalModelCatalog.h"

#include <QDir>
#include <QJsonObject>

namespace qm {

namespace {

std::optional<RegionalModelCatalog::ReleasedPack> releasedPack(const RegionalModelCatalog& catalog,
                                                               const WhisperVoiceActivityPack::Source& source)
{
    try {
        return catalog.releasedPackIfAny(source.repository, source.revision, {source.file}, true);
    } catch (const std::exception&) {
        return std::nullopt; // a manifest that cannot be read releases nothing
    }
}

} // namespace

std::optional<WhisperVoiceActivityPack::Source> WhisperVoiceActivityPack::bundledSource()
{
    const QJsonObject object = readBundledConfiguration("whisper-model-pins", QStringLiteral("Whisper model pins"))
                                   .value(u"voiceActivity")
                                   .toObject();
    Source source{object.value(u"repository").toString(), object.value(u"revision").toString(),
                  object.value(u"file").toString()};
    if (source.repository.isEmpty() || source.revision.isEmpty() || source.file.isEmpty())
        return std::nullopt;
    return source;
}

std::optional<QString> WhisperVoiceActivityPack::installedFile(const RegionalModelCatalog& catalog)
{
    const auto source = bundledSource();
    if (!source)
        return std::nullopt;
    const auto released = releasedPack(catalog, *source);
    if (!released)
        return std::nullopt;
    try {
        const auto readiness = catalog.downloader().existingTreeReadiness(released->pack);
        if (readiness.kind == RegionalModelDownloader::ExistingTreeReadiness::Kind::notInstalled)
            return std::nullopt;
        return QDir(readiness.directory).filePath(source->file);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void WhisperVoiceActivityPack::install(const RegionalModelCatalog& catalog, RegionalInstallFlights& installer,
                                       RegionalModelDistribution::RegionPreference region,
                                       const std::optional<QString>& localeRegionCode, std::stop_token token)
{
    const auto source = bundledSource();
    if (!source || installedFile(catalog))
        return;
    const auto released = releasedPack(catalog, *source);
    if (!released)
        return;
    installer.ensureInstalled(released->pack, released->manifest.status, region, localeRegionCode, {},
                              std::move(token));
}

} // namespace qm
