// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/AutoExport.h"

#include "core/AppFolders.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/SanitizedFileName.h"
#include "core/settings/SettingsKeys.h"
#include "services/transcription/FreshFiles.h"
#include "services/transcription/SrtText.h"

#include <QDir>

namespace qm {

namespace {

// Writes a finished transcript to disk as text, subtitles or both. The options pick the formats,
// each chosen one is rendered in memory, and only then are the file names claimed together and
// filled in order. The helpers report trouble by throwing FreshFileError, which autoExport logs
// and turns into the note for the user.
constexpr qsizetype maximumBaseNameLength = 80;
const QString autoExportsFolder = QStringLiteral("Auto Exports");

QString exportBaseName(const QString& title)
{
    if (title.trimmed().isEmpty())
        return QStringLiteral("Transcript");
    return sanitizedFileName(title, maximumBaseNameLength);
}

void ensureFolder(const QString& folder)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        throw FreshFileError(
            formatPlaceholders(localized(QStringLiteral("The folder %@ could not be created.")), {folder}));
    }
}

// Claims and fills the files in order; a failed file releases the claims of
// the files after it.
void writeFiles(const QString& folder, const QString& baseName, const QStringList& extensions,
                const QList<QByteArray>& contents)
{
    const QStringList paths = freshfiles::claimFreeNames(folder, baseName, extensions);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        try {
            freshfiles::fillClaimedFile(paths[i], contents[i]);
        } catch (...) {
            // If the first of two files fails, the second one's claim is released; if the last
            // fails, the list is empty.
            freshfiles::releaseClaims(paths.mid(i + 1));
            throw;
        }
    }
}

} // namespace

AutoExportOptions AutoExportOptions::fromSettings()
{
    AutoExportOptions options;
    options.writeText = SettingsKeys::autoExportTXT.read();
    options.writeSubtitles = SettingsKeys::autoExportSRT.read();
    options.folder = SettingsKeys::autoExportFolderPath.read();
    if (options.folder.isEmpty())
        options.folder = QDir(appDocumentsFolder(autoExportsFolder)).filePath(autoExportsFolder);
    return options;
}

std::optional<QString> autoExport(const QString& text, const std::vector<TranscriptionSegment>& segments,
                                  const QString& title, const AutoExportOptions& options)
{
    // The two lists run in parallel: writeFiles puts contents[i] into the file with extensions[i],
    // so each format must append to both.
    QStringList extensions;
    QList<QByteArray> contents;
    if (options.writeText) {
        extensions.append(QStringLiteral("txt"));
        contents.append(text.toUtf8());
    }
    if (options.writeSubtitles && !segments.empty()) {
        extensions.append(QStringLiteral("srt"));
        contents.append(srtText(segments).toUtf8());
    }
    // Tests the options, not the list: with only subtitles wanted and no segments, the folder is
    // still created but no file is written.
    if (!options.writeText && !options.writeSubtitles)
        return std::nullopt;
    try {
        ensureFolder(options.folder);
        if (!extensions.isEmpty())
            writeFiles(options.folder, exportBaseName(title), extensions, contents);
        return std::nullopt;
    } catch (const FreshFileError& error) {
        QuillmarshLog::transcribe.error(u"Auto-export failed: "_qs + error.description());
        return formatPlaceholders(localized(QStringLiteral("Auto-export failed: %@")), {error.description()});
    }
}

} // namespace qm
