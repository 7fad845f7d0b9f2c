// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <stop_token>
#include <vector>

namespace qm::SubtitleImport {

// Subtitle and lyric files of six families (ASS/SSA, SBV, LRC, TTML/DFXP,
// SAMI and MicroDVD) turned into SRT text, so that document reading and
// subtitle translation see them as SRT. Pure functions over the whole text:
// no files, no state, safe on any thread. Malformed lines, blocks and
// elements are skipped one by one; only a file with no cue left fails.

// One timed text, in seconds from the start of the media; the text is
// cleaned and never empty.
struct Cue {
    double start = 0;
    double end = 0;
    QString text;
    bool operator==(const Cue&) const = default;
};

// "ass", "ssa", "sbv", "lrc", "ttml", "dfxp", "smi", "sami", "sub".
const QSet<QString>& supportedExtensions();

// The SRT text of `text`, read as the format its extension names (in any
// case). Throws DocumentExtractor::Error: `unsupported` with the extension as
// given, `extractionFailed` when no cue is found or the file is malformed as a
// whole, `readFailed` for TTML that is not Unicode text, `tooLarge` for TTML
// whose cues hold more text than maximumConvertedTextLength. The text is
// released once it is read. CancellationError when `token` stops.
QString parse(QString text, const QString& extension, std::stop_token token = {});

std::vector<Cue> parseASS(const QString& text);
std::vector<Cue> parseSBV(const QString& text);
std::vector<Cue> parseLRC(const QString& text);
// Refuses a document type declaration and elements nested deeper than
// `maximumTtmlDepth`; external entities are never read. Each paragraph
// becomes its cue as soon as no paragraph is open, so memory stays the size
// of the cues.
std::vector<Cue> parseTTML(const QString& text, std::stop_token token = {});
std::vector<Cue> parseSAMI(const QString& text);
// Needs a "{1}{1}<frames per second>" line.
std::vector<Cue> parseMicroDVD(const QString& text);

inline constexpr int maximumTtmlDepth = 64;

// "[h:]m:s" with decimal parts, "," read as "."; pieces are not limited to
// their usual ranges.
std::optional<double> parseClockTime(const QString& text);
// "1.5s", "500ms", "2m", "1h" or a clock time.
std::optional<double> parseTTMLTime(const QString& text);
// "hh:mm:ss,mmm", rounded to the nearest millisecond; a time of zero or less
// is zero.
QString srtTimestamp(double seconds);
// Numbered blocks joined by a blank line, with one final line feed.
QString srtDocument(const std::vector<Cue>& cues);

// What every parser does to a cue's text last: no-break spaces become spaces,
// runs of spaces and tabs one space, three or more line breaks two, and the
// ends are trimmed.
QString cleanCueText(QString text);
// Up to `count` comma-separated fields, each trimmed; the last keeps every
// further comma.
QStringList splitFields(const QString& text, int count);

} // namespace qm::SubtitleImport
