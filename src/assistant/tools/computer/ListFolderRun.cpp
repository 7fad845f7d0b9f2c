// SPDX-License-Identifier: GPL-3.0-or-later
// list_folder: a folder's entries, one line each (name, kind, size, date),
// at most 400, hidden items left out.
#include "assistant/tools/computer/ComputerToolRuns.h"

#include "assistant/tools/AssistantToolProtocol.h"
#include "assistant/tools/computer/ComputerFileOperations.h"
#include "assistant/tools/computer/ComputerToolError.h"
#include "assistant/tools/computer/ComputerToolPaths.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <algorithm>

namespace qm::ComputerToolRuns {
namespace {

// The name comes apart from the info because the recursive listing shows a path relative to the
// folder, and the flat one a bare file name. A folder "docs" ends as "docs/" with no size or date;
// a file gets its size and, if known, its date.
QString entryLine(const QString& name, const QFileInfo& info)
{
    // isDir follows links, so a link to a folder is shown as a folder.
    if (info.isDir())
        return u"\U0001F4C1 "_qs + name + u'/';
    // A dangling link has no size or date of its own to show.
    const bool readable = info.exists();
    QString line =
        u"\u2022 "_qs + name + u" · "_qs + ComputerFileOperations::formattedSize(readable ? info.size() : 0);
    // An invalid date, as for a dangling link, leaves the date part out of the line.
    const QDateTime modified = readable ? info.lastModified() : QDateTime();
    if (modified.isValid())
        line += u" · "_qs + QLocale().toString(modified, QLocale::ShortFormat);
    return line;
}

// Tests every component, not just the last: ".git/config" and "a/.cache/b" both count as hidden.
// The caller passes the part below the listed folder, so a folder that lies under a hidden one can
// still be listed when asked for by name.
bool hasHiddenComponent(const QString& relative)
{
    const QStringList components = relative.split(u'/', Qt::SkipEmptyParts);
    return std::any_of(components.begin(), components.end(),
                       [](const QString& component) { return component.startsWith(u'.'); });
}

QStringList flatLines(const QString& folder)
{
    // QDir::Hidden is not among the filters, so dot names stay out. QDir::System lets in dangling
    // links, for which entryLine has its own case.
    QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    // The C locale compares code points and ignores the numeric mode, so
    // names are sorted by English rules there: "n2" before "n10".
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(locale);
    collator.setNumericMode(true);
    // The whole folder is sorted before the limit is applied, so a large folder shows the first
    // names in order and not an arbitrary selection.
    std::sort(entries.begin(), entries.end(), [&](const QFileInfo& left, const QFileInfo& right) {
        return collator.compare(left.fileName(), right.fileName()) < 0;
    });
    QStringList lines;
    for (const QFileInfo& entry : entries) {
        if (lines.size() == listingLimit)
            break;
        lines.append(entryLine(entry.fileName(), entry));
    }
    // A folder that holds nothing, or just hidden items, still gets a line under its heading.
    if (lines.isEmpty())
        lines.append(u"(empty)"_qs);
    return lines;
}

// Lines come in walk order, unsorted, so the walk can stop at the limit without visiting the rest
// of a large tree. Links to folders are listed but not entered, since FollowSymlinks is not set.
QStringList recursiveLines(const QString& folder)
{
    QStringList lines;
    QDirIterator walk(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDirIterator::Subdirectories);
    // Skips the folder and its slash: "/home/a" has 7 characters, so "/home/a/b.txt" is cut at 8
    // and leaves "b.txt". The root "/" already ends in its slash, so nothing is added.
    const qsizetype prefix = folder.endsWith(u'/') ? folder.size() : folder.size() + 1;
    while (walk.hasNext()) {
        walk.next();
        const QString relative = walk.filePath().mid(prefix);
        if (hasHiddenComponent(relative))
            continue;
        lines.append(entryLine(relative, walk.fileInfo()));
        // Hidden entries were skipped above and do not count. The marker comes on top of the
        // limit.
        if (lines.size() == listingLimit) {
            lines.append(u"\u2026 (more)"_qs);
            break;
        }
    }
    return lines;
}

} // namespace

QString runListFolder(const AssistantToolCall& call)
{
    const std::optional<QString> path = AssistantToolProtocol::readToolArgument(call.args, u"path"_qs);
    // No path lists the desktop folder, wherever the desktop keeps it.
    const QString folder = path ? resolveToolPath(*path)
                                : QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    // isDir is false for a plain file as well, so a path to a file is answered as not found.
    if (!QFileInfo(folder).isDir())
        throw ComputerToolError::notFound(folder);
    checkToolPathReadable(folder);
    // Any text other than exactly "true", or no argument, gives the flat listing.
    const bool recursive = AssistantToolProtocol::readToolArgument(call.args, u"recursive"_qs) == u"true"_qs;
    QStringList lines{folder + u':'};
    lines.append(recursive ? recursiveLines(folder) : flatLines(folder));
    return lines.join(u'\n');
}

} // namespace qm::ComputerToolRuns
