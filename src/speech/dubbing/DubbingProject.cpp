// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/dubbing/DubbingProject.h"

#include "base/AtomicFile.h"
#include "base/BoundedRead.h"
#include "base/Json.h"
#include "core/AppFolders.h"
#include "core/SanitizedFileName.h"
#include "core/settings/SettingsKeys.h"
#include "library/FileError.h"
#include "speech/dubbing/DubbingError.h"
#include "speech/dubbing/DubbingReferenceName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <sys/stat.h>

namespace qm {

namespace {

// Lays out a dubbing project on disk and guards the paths that lead to it. A project's folder name
// is derived from the media file name, and creating the project clears the earlier results before
// the new source record and cue sheet are written. Later steps find everything again from the
// project path alone, since no state is held in memory. Paths are cleaned and their parent folder
// compared before a folder is created or a result is approved for deletion.
constexpr qsizetype projectNameLength = 120;
// A cue sheet of many thousand lines stays far below this.
constexpr qint64 cueSheetMaximumBytes = 64 * 1024 * 1024;

QString inFolder(const QString& folder, const char* name)
{
    return folder + QLatin1Char('/') + QLatin1String(name);
}

// Each refusal of the deletion check takes this form, so callers see a missing write permission
// along with the path that failed.
FileError notDeletable(const QString& path)
{
    return FileError(FileError::Kind::fileWriteNoPermission, path);
}

// Whether the path itself is a symbolic link; throws the read error when its
// kind cannot be read.
bool isSymbolicLink(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        throw FileError::fromErrno(errno, FileError::Access::read, path);
    return S_ISLNK(status.st_mode);
}

// lstat does not follow links, so a symbolic link to a folder counts as no folder, and so does a
// path that cannot be examined.
bool isFolder(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

QString DubbingProject::engineDirectory()
{
    // The setting only chooses where projects live: the helper is found beside
    // the application's executable, never in this folder.
    const QString configured = SettingsKeys::dubbingEngineDirectory.read().trimmed();
    // A configured folder is used as it stands, with nothing appended; only the default gets the
    // subfolder.
    if (!configured.isEmpty())
        return configured;
    return appDataFolder(QStringLiteral("DubbingSidecar")) + QStringLiteral("/DubbingSidecar");
}

QString DubbingProject::projectsFolder(const QString& engineDirectory)
{
    return inFolder(engineDirectory, "projects");
}

// Only the file name counts, so "/a/talk.mp4" and "/b/talk.mov" both give "talk" and share one
// project folder.
std::optional<QString> DubbingProject::projectName(const QString& mediaPath)
{
    QString name = QFileInfo(mediaPath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    // Cutting the extension can itself produce these names: ".mp4" leaves an empty name and
    // "...mp4" leaves "..".
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    const QString safe = sanitizedFileName(name, projectNameLength);
    // Tested again because the sanitised text, not the one checked above, becomes the folder name.
    if (safe == QLatin1String(".") || safe == QLatin1String(".."))
        return std::nullopt;
    return safe;
}

QString DubbingProject::createProject(const QString& engineDirectory, const QString& mediaPath,
                                      const std::vector<DubbingCue>& cues)
{
    const std::optional<QString> name = projectName(mediaPath);
    if (!name)
        throw DubbingError(DubbingError::ownFailure, QStringLiteral("The source file name cannot name a project."));
    const QString projects = QDir::cleanPath(projectsFolder(engineDirectory));
    const QString project = projects + QLatin1Char('/') + *name;
    // Both sides are compared as text, which is why the projects folder was cleaned first: a
    // doubled slash in it would make the parent differ from it.
    if (QFileInfo(project).path() != projects)
        throw DubbingError(DubbingError::ownFailure, QStringLiteral("The project folder lies outside the projects."));
    // Also succeeds when the folder already exists, which is how a project is reused.
    if (!QDir().mkpath(project))
        throw FileError(FileError::Kind::fileWriteUnknown, project);
    QFile::remove(inFolder(project, referenceIndexName));
    // A reused project must not hand an earlier run's voices, line audio or
    // tracks to this one.
    for (const char* folder : {"refs", "vc", "out"}) {
        const QString path = inFolder(project, folder);
        // For a link, only the link itself is removed; a recursive removal through it would empty
        // the folder it points to.
        if (QFileInfo(path).isSymLink())
            QFile::remove(path);
        else
            QDir(path).removeRecursively();
    }
    // Stored as an absolute path, so it does not depend on the working directory of the process
    // that reads it.
    writeFileAtomically(inFolder(project, sourceName),
                        QJsonDocument(QJsonObject{{QStringLiteral("media"), QFileInfo(mediaPath).absoluteFilePath()}})
                            .toJson(QJsonDocument::Compact), 0644);
    // The sheet comes last: if a cue time is not finite this throws, and by then the earlier
    // results are already cleared.
    writeCueSheet(cues, project);
    return project;
}

QByteArray DubbingProject::encodeCueSheet(const std::vector<DubbingCue>& cues)
{
    QJsonArray array;
    for (const DubbingCue& cue : cues)
        array.append(cue.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

void DubbingProject::writeCueSheet(const std::vector<DubbingCue>& cues, const QString& project)
{
    writeFileAtomically(inFolder(project, cueSheetName), encodeCueSheet(cues), 0644);
}

// All or nothing: one bad cue rejects the whole sheet, while an empty array is valid and gives no
// cues.
std::vector<DubbingCue> DubbingProject::decodeCueSheet(const QByteArray& bytes)
{
    const QJsonValue document = json::parse(bytes);
    if (!document.isArray())
        throw json::JsonError("The cue sheet is not a JSON array.");
    std::vector<DubbingCue> cues;
    for (const QJsonValue& value : document.toArray()) {
        if (!value.isObject())
            throw json::JsonError("A cue of the cue sheet is not a JSON object.");
        cues.push_back(DubbingCue::fromJson(value.toObject()));
    }
    return cues;
}

std::vector<DubbingCue> DubbingProject::readCueSheet(const QString& project)
{
    QString failure;
    const std::optional<QByteArray> bytes
        = readRegularFile(inFolder(project, cueSheetName), cueSheetMaximumBytes, FinalLink::refuse, &failure);
    if (!bytes)
        throw DubbingError(DubbingError::ownFailure, QStringLiteral("Could not read the cue sheet: %1").arg(failure));
    return decodeCueSheet(*bytes);
}

std::optional<QString> DubbingProject::sourceMedia(const QString& project)
{
    const std::optional<QByteArray> bytes
        = readRegularFile(inFolder(project, sourceName), 64 * 1024, FinalLink::refuse);
    if (!bytes)
        return std::nullopt;
    // Malformed JSON gives an empty document here, whose object lacks the key, so it ends as none
    // just like a value that is not a string.
    const QJsonValue media = QJsonDocument::fromJson(*bytes).object().value(QLatin1String("media"));
    return media.isString() ? std::optional<QString>(media.toString()) : std::nullopt;
}

// The number is padded to at least three digits, not cut to three: idx 1000 gives "1000.wav".
QString DubbingProject::lineAudioPath(const QString& project, int idx)
{
    return project + QStringLiteral("/vc/") + QString::asprintf("%03d.wav", idx);
}

void DubbingProject::forgetLineAudio(const QString& project, const std::vector<int>& indices)
{
    for (int idx : indices)
        QFile::remove(lineAudioPath(project, idx));
}

void DubbingProject::renameReferenceVoice(const QString& project, const QString& oldLabel, const QString& newLabel)
{
    const QString refs = inFolder(project, "refs");
    const QString from = DubbingReferenceName::pathInside(refs, oldLabel);
    const QString to = DubbingReferenceName::pathInside(refs, newLabel);
    // An excerpt already stored under the new label is kept, and the old file then stays where it
    // is.
    if (!from.isEmpty() && !to.isEmpty() && !QFileInfo::exists(to))
        QFile::rename(from, to);
    QFile::remove(inFolder(project, referenceIndexName));
}

void DubbingProject::checkResultDeletable(const QString& engineDirectory, const QString& project,
                                          const QString& result, const std::optional<QString>& preparedAudio)
{
    const QString projects = QDir::cleanPath(projectsFolder(engineDirectory));
    const QString projectPath = QDir::cleanPath(project);
    const QString resultPath = QDir::cleanPath(result);
    // The project must be a direct child of the projects folder; a deeper path is refused too.
    // These text comparisons run first, before the file system is asked about links.
    if (QFileInfo(projectPath).path() != projects)
        throw notDeletable(projectPath);
    // Compared after cleaning, so a result given as "out/../vc" is seen as "vc" and refused.
    if (resultPath != inFolder(projectPath, "out"))
        throw notDeletable(resultPath);
    if (!isFolder(resultPath))
        throw notDeletable(resultPath);
    // The comparisons above look only at the text of the paths; a link at one of these three
    // levels could still lead elsewhere.
    for (const QString& path : {projects, projectPath, resultPath}) {
        if (isSymbolicLink(path))
            throw notDeletable(path);
    }
    if (preparedAudio) {
        const QString audio = QFileInfo(*preparedAudio).canonicalFilePath();
        const QString out = QFileInfo(resultPath).canonicalFilePath();
        // The canonical path is empty when the audio does not exist, so the cleaned path stands in
        // for it.
        const QString audioPath = audio.isEmpty() ? QDir::cleanPath(*preparedAudio) : audio;
        // The added slash keeps a sibling such as "out2/a.wav" from counting as inside "out".
        if (audioPath == out || audioPath.startsWith(out + QLatin1Char('/')))
            throw notDeletable(audioPath);
    }
}

} // namespace qm
