// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/WhisperModelSizes.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "services/transcription/WhisperModelFiles.h"
#include "speech/whisper/WhisperGgmlModelFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace qm {

namespace {

constexpr qint64 turboBytes = 645'668'913;
constexpr qint64 smallBytes = 217'350'763;
constexpr qint64 gigabyte = 1'073'741'824;

} // namespace

WhisperModelSizes::SizeTable WhisperModelSizes::sizeTable(
    const std::optional<RegionalModelDistribution::Manifest>& manifest, const QString& repository)
{
    SizeTable table;
    if (!manifest)
        return table;
    for (const auto& pack : manifest->packs) {
        if (pack.repository != repository)
            continue;
        for (const QString& variant : WhisperGgmlModelFile::variants()) {
            const QSet<QString> required = WhisperModelFiles::requiredWhisperModelFiles(variant);
            for (const auto& file : pack.files) {
                if (required.contains(file.relativePath))
                    table[variant] += file.byteCount;
            }
        }
    }
    return table;
}

qint64 WhisperModelSizes::expectedDownloadBytes(const QString& model, const SizeTable& table)
{
    if (const auto it = table.constFind(model); it != table.constEnd())
        return it.value();
    const QString name = model.toLower();
    if (name.contains(u"turbo"_qs) || name.contains(u"large"_qs))
        return turboBytes;
    if (name.contains(u"small"_qs))
        return smallBytes;
    return 0;
}

qint64 WhisperModelSizes::requiredFreeBytes(const QString& model)
{
    const QString name = model.toLower();
    if (name.contains(u"small"_qs))
        return 5'821'693'952;
    if (name.contains(u"large"_qs) || name.contains(u"turbo"_qs))
        return 6'731'857'920;
    if (name.contains(u"medium"_qs))
        return 6'417'285'120;
    return 5'704'253'440;
}

std::optional<QString> WhisperModelSizes::freeSpaceMessage(const QString& model, std::optional<qint64> available)
{
    const qint64 required = requiredFreeBytes(model);
    if (!available || *available >= required)
        return std::nullopt;
    const qint64 shortfall = required - *available;
    const qint64 gigabytes = std::max<qint64>(1, (shortfall + gigabyte - 1) / gigabyte);
    return formatPlaceholders(localizedFromDefaults(u"Not enough free space for the speech model. Free at least %d GB and try again."_qs),
                              {QString::number(gigabytes)});
}

std::optional<qint64> WhisperModelSizes::availableBytes(const QString& path)
{
    QString existing = QDir::cleanPath(path);
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            break;
        existing = parent;
    }
    const QStorageInfo volume(existing);
    if (!volume.isValid() || !volume.isReady())
        return std::nullopt;
    return volume.bytesAvailable();
}

} // namespace qm
