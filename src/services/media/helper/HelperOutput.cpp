// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/helper/HelperOutput.h"

#include "core/Localization.h"
#include "core/LocalizedDataSize.h"
#include "core/PlaceholderFormat.h"
#include "services/media/LineSink.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace qm::MediaDownloader {
namespace {

// Turns the helper's raw output into lines, download stages, progress figures and status text, and
// handles the files it leaves. Bytes pass through decodeChunk() and splitLines(); single lines
// then go to stageForLine() and parseProgressLine(), whose results progressText() puts into words.
// Text that does not parse gives no value instead of an error. Only moveItem() throws on its own
// account.
struct SizeUnit {
    const char* suffix;
    qint64 factor;
};

// Tried in this order: the first unit the token ends with wins.
constexpr SizeUnit sizeUnits[] = {
    {"GiB", 1'073'741'824}, {"MiB", 1'048'576}, {"KiB", 1'024}, {"GB", 1'000'000'000},
    {"MB", 1'000'000},      {"KB", 1'000},      {"B", 1},
};

bool isLineBreak(QChar character)
{
    switch (character.unicode()) {
    case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x85: case 0x2028: case 0x2029: return true;
    default: return false;
    }
}

// A plain decimal number as the text is written: no surrounding blanks.
std::optional<double> readNumber(const QString& text)
{
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A value as a signed 64-bit whole number, or none when it does not fit.
std::optional<qint64> toInt64(double value)
{
    constexpr double limit = 9'223'372'036'854'775'808.0;  // 2^63
    // The upper bound must be exclusive: 2^63 is one more than the largest qint64, and casting it
    // would be undefined. The negated form also refuses NaN, for which both comparisons are false.
    if (!(value > -limit && value < limit))
        return std::nullopt;
    return static_cast<qint64>(value);
}

std::optional<qint64> totalBytesOf(const QString& line)
{
    const qsizetype of = line.indexOf(QLatin1String(" of "));
    if (of < 0)
        return std::nullopt;
    // The 4 skips " of " itself. In "[download]  42.5% of 10.00MiB at 1.00MiB/s" the first piece
    // after it is "10.00MiB", which gives 10485760.
    const QStringList pieces = line.mid(of + 4).trimmed().split(u' ', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    return parseByteCount(pieces.first());
}

QString trackMarker(const QString& formatId)
{
    // The closing dot keeps one id from matching a longer one: ".f13." is not found in
    // "clip.f137.mp4".
    return QStringLiteral(".f") + formatId + u'.';
}

} // namespace

std::optional<QString> decodeChunk(const QByteArray& chunk)
{
    if (chunk.isEmpty())
        return std::nullopt;
    // Stateless carries nothing over between calls, so each chunk is decoded on its own, and one
    // invalid byte drops the whole chunk.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(chunk);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

void collectText(const QByteArray& chunk, LineSink& sink)
{
    if (const auto text = decodeChunk(chunk))
        sink.append(*text);
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    // The index runs one past the last character so that a final line without a break is added
    // too. Empty pieces are skipped: "a\r\nb" gives "a" and "b", with no blank line between them.
    for (qsizetype index = 0; index <= text.size(); ++index) {
        if (index < text.size() && !isLineBreak(text.at(index)))
            continue;
        if (index > start)
            lines.append(text.mid(start, index - start));
        start = index + 1;
    }
    return lines;
}

std::optional<DownloadStage> stageForLine(const QString& line, const std::optional<QString>& pictureId,
                                          const std::optional<QString>& soundId)
{
    if (!line.contains(QLatin1String("Destination:")) && !line.contains(QLatin1String("has already been downloaded")))
        return std::nullopt;
    // The picture is tested first, so a line holding both markers counts as picture. A line with
    // neither falls through to the single-file stage.
    if (pictureId && line.contains(trackMarker(*pictureId)))
        return DownloadStage::picture;
    if (soundId && line.contains(trackMarker(*soundId)))
        return DownloadStage::sound;
    return DownloadStage::single;
}

std::optional<ProgressLine> parseProgressLine(const QString& line)
{
    if (!line.contains(QLatin1String("[download]")))
        return std::nullopt;
    const qsizetype percentSign = line.indexOf(u'%');
    if (percentSign < 0)
        return std::nullopt;
    QString before = line.left(percentSign);
    // Turning "]" into a blank separates the tag from a number written right after it. "[download]
    // 42.5" splits into "[download" and "42.5", and the last piece rounds to 43.
    before.replace(u']', u' ');
    const QStringList pieces = before.split(u' ', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    const std::optional<double> number = readNumber(pieces.last());
    if (!number)
        return std::nullopt;
    const std::optional<qint64> percent = toInt64(std::round(*number));
    if (!percent)
        return std::nullopt;
    // A missing or unreadable size does not discard the line; the percentage is returned without a
    // total.
    return ProgressLine{*percent, totalBytesOf(line)};
}

std::optional<qint64> parseByteCount(const QString& token)
{
    for (const SizeUnit& unit : sizeUnits) {
        const QLatin1String suffix(unit.suffix);
        if (!token.endsWith(suffix))
            continue;
        const std::optional<double> number = readNumber(token.chopped(suffix.size()));
        if (!number)
            return std::nullopt;
        // For "1.5KiB" the KiB entry matches and gives 1.5 × 1024 = 1536. Were "B" tried first,
        // "1.5Ki" would be left, which is no number. Fractions of a byte are cut off, not rounded.
        return toInt64(std::trunc(*number * static_cast<double>(unit.factor)));
    }
    return std::nullopt;
}

QString progressText(DownloadStage stage, qint64 percent, std::optional<qint64> totalBytes)
{
    // The sized text numbers its placeholders, 1 for the percentage and 2 for the size; the values
    // passed below must keep that order.
    QString sized;
    QString unsized;
    switch (stage) {
    case DownloadStage::picture:
        sized = QStringLiteral("Downloading the video… %1$d%% of %2$@");
        unsized = QStringLiteral("Downloading the video… %d%%");
        break;
    case DownloadStage::sound:
        sized = QStringLiteral("Downloading the sound… %1$d%% of %2$@");
        unsized = QStringLiteral("Downloading the sound… %d%%");
        break;
    case DownloadStage::single:
        sized = QStringLiteral("Downloading… %1$d%% of %2$@");
        unsized = QStringLiteral("Downloading… %d%%");
        break;
    }
    if (totalBytes)
        return formatPlaceholders(localizedFromDefaults(sized),
                                  {QString::number(percent), localizedDataSize(*totalBytes)});
    return formatPlaceholders(localizedFromDefaults(unsized), {QString::number(percent)});
}

std::optional<QString> trackFile(const QString& formatId, const QStringList& paths)
{
    const QString marker = trackMarker(formatId);
    for (const QString& path : paths) {
        // Only the file name is searched, so a marker in a folder's name does not count. The first
        // match in `paths` wins.
        if (QFileInfo(path).fileName().contains(marker))
            return path;
    }
    return std::nullopt;
}

QString moveItem(const QString& source, const QString& destination)
{
    QFile file(source);
    // QFile::rename() does not overwrite: an existing destination makes it fail, and so throws
    // here.
    if (!file.rename(destination))
        throw std::runtime_error(QStringLiteral("Could not move %1 to %2: %3")
                                     .arg(source, destination, file.errorString())
                                     .toStdString());
    return destination;
}

} // namespace qm::MediaDownloader
