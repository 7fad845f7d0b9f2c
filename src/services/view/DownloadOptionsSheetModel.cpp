// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/DownloadOptionsSheetModel.h"

#include "core/Localization.h"
#include "core/LocalizedDataSize.h"
#include "core/PlaceholderFormat.h"

#include <QVariantMap>

namespace qm {

using MediaDownloader::VideoFormat;

namespace {

QString subtitleOf(VideoFormat::Kind kind)
{
    switch (kind) {
    case VideoFormat::Kind::audioM4A:
        return localized("For phones, players and transcription");
    case VideoFormat::Kind::audioOriginal:
        return localized("Exactly what the site serves, unconverted");
    case VideoFormat::Kind::audioWAV:
        return localized("For editing and DJ software");
    case VideoFormat::Kind::video:
        break;
    }
    return {};
}

// "≈ " and the estimate as file sizes are shown (decimal units); empty when unknown.
QString sizeText(const std::optional<qint64>& bytes)
{
    if (!bytes)
        return {};
    return QStringLiteral("≈ ") + localizedDataSize(*bytes);
}

} // namespace

DownloadOptionsSheetModel::DownloadOptionsSheetModel(QString title, QList<VideoFormat> formats, PickCallback onPick,
                                                     std::function<void()> onCancel, QObject* parent)
    : QObject(parent)
    , m_title(std::move(title))
    , m_formats(std::move(formats))
    , m_onPick(std::move(onPick))
    , m_onCancel(std::move(onCancel))
{
}

bool DownloadOptionsSheetModel::isVideoRow(const VideoFormat& format)
{
    return format.kind == VideoFormat::Kind::video && format.height != 0;
}

QString DownloadOptionsSheetModel::displayTitle(const VideoFormat& format)
{
    switch (format.kind) {
    case VideoFormat::Kind::video:
        return format.height < 0 ? localized("Best available") : format.label;
    case VideoFormat::Kind::audioM4A:
        return localized("M4A — plays anywhere");
    case VideoFormat::Kind::audioOriginal:
        return formatPlaceholders(localized("As the site sends it (%@)"), {format.label});
    case VideoFormat::Kind::audioWAV:
        return localized("WAV — uncompressed");
    }
    return format.label;
}

QVariantList DownloadOptionsSheetModel::rows(bool video) const
{
    QVariantList rows;
    for (const VideoFormat& format : m_formats) {
        if (isVideoRow(format) != video)
            continue;
        rows << QVariantMap{{QStringLiteral("id"), format.id()},
                            {QStringLiteral("title"), displayTitle(format)},
                            {QStringLiteral("subtitle"), subtitleOf(format.kind)},
                            {QStringLiteral("symbol"), isVideoRow(format) ? QStringLiteral("film") : QStringLiteral("waveform")},
                            {QStringLiteral("size"), sizeText(format.approxBytes)}};
    }
    return rows;
}

QVariantList DownloadOptionsSheetModel::videoRows() const { return rows(true); }
QVariantList DownloadOptionsSheetModel::soundRows() const { return rows(false); }
QString DownloadOptionsSheetModel::videoSectionName() const { return localized("Video").toUpper(); }
QString DownloadOptionsSheetModel::soundSectionName() const { return localized("Sound only").toUpper(); }

QString DownloadOptionsSheetModel::noVideoNote() const
{
    return videoRows().isEmpty() ? localized("This link has no video Quillmarsh can save — only sound.") : QString();
}

void DownloadOptionsSheetModel::pick(const QString& id)
{
    for (const VideoFormat& format : m_formats) {
        if (format.id() == id) {
            if (m_onPick)
                m_onPick(format);
            return;
        }
    }
}

void DownloadOptionsSheetModel::cancel()
{
    if (m_onCancel)
        m_onCancel();
}

} // namespace qm
