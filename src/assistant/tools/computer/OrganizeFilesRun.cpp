// SPDX-License-Identifier: GPL-3.0-or-later
// organize_files: move, copy, rename, new folders and the Trash, one path
// after another; the first failure ends the run and what was done stays done.
#include "assistant/tools/computer/ComputerToolRuns.h"

#include "assistant/tools/AssistantToolProtocol.h"
#include "assistant/tools/computer/ComputerFileOperations.h"
#include "assistant/tools/computer/ComputerToolError.h"
#include "assistant/tools/computer/ComputerToolPaths.h"

#include <QFileInfo>

namespace qm::ComputerToolRuns {
namespace {

namespace Files = ComputerFileOperations;

// The path policy is asked before anything is created.
QString newFolder(const QString& path)
{
    checkToolPathAllowed(path);
    Files::createFolders(path);
    return u"\U0001F4C1 "_qs + path;
}

// Existence is tested before the policy, so a missing path is reported as not found whatever the
// policy says of it.
QString trash(const QString& path)
{
    if (!Files::itemExists(path))
        throw ComputerToolError::notFound(path);
    checkToolPathAllowed(path);
    Files::trashItem(path);
    // The name is cut from the path text, so it can still be read after the item has gone.
    return u"\U0001F5D1 "_qs + QFileInfo(path).fileName() + u" → Trash"_qs;
}

// Turns `to` into a full path. Renaming /docs/a.txt to "b.txt" gives /docs/b.txt, while a name
// with a slash is resolved as a path. Moving it to /archive gives /archive/a.txt if that folder
// exists; otherwise /archive is itself the new path.
QString destinationOf(const QString& action, const QString& source, const QString& to)
{
    if (action == u"rename")
        return to.contains(u'/') ? resolveToolPath(to) : QFileInfo(source).path() + u'/' + to;
    const QString resolved = resolveToolPath(to);
    // This looks at the disk at the time of the call, so with several sources the answer can
    // change once an earlier one has been moved.
    const QFileInfo target(resolved);
    return target.isDir() ? resolved + u'/' + QFileInfo(source).fileName() : resolved;
}

// Handles one source for move, copy and rename. The source checks and the policy check on the
// destination all come before the first change to the disk, so a refusal there leaves nothing
// behind.
QString relocate(const QString& action, const QString& source, const QString& to)
{
    if (!Files::itemExists(source))
        throw ComputerToolError::notFound(source);
    checkToolPathAllowed(source);
    if (action != u"rename") // a rename stays on its disk; a move to another one copies
        checkToolPathCopyable(source);
    const QString destination = destinationOf(action, source, to);
    // The destination needs its own check, because `to` can lead to a quite different place than
    // the source.
    checkToolPathAllowed(destination);
    Files::createFolders(QFileInfo(destination).path());
    // Nothing is overwritten. If two files are moved to the new path /x/c.txt, the first takes it
    // and the second stops here.
    if (Files::itemExists(destination))
        throw ComputerToolError::message(u"Already exists: "_qs + destination + u" — choose another name."_qs);
    if (action == u"copy")
        Files::copyItem(source, destination);
    else
        Files::moveItem(source, destination);
    return QFileInfo(source).fileName() + u" → "_qs + destination;
}

} // namespace

// Collects one line per finished path. An exception from a helper leaves the loop, so the caller
// then gets the error and not the lines of the paths already handled.
QString runOrganizeFiles(const AssistantToolCall& call)
{
    const std::optional<QString> actionArgument = AssistantToolProtocol::readToolArgument(call.args, u"action"_qs);
    const std::optional<QString> pathArgument = AssistantToolProtocol::readToolArgument(call.args, u"path"_qs);
    if (!actionArgument || !pathArgument)
        throw ComputerToolError::message(u"action and path are required"_qs);
    // Lower-cased so that "Move" and "move" choose the same branch.
    const QString action = actionArgument->toLower();
    const QStringList paths = resolvedToolPaths(*pathArgument);
    QStringList lines;
    if (action == u"new_folder") {
        for (const QString& path : paths)
            lines.append(newFolder(path));
    } else if (action == u"trash") {
        for (const QString& path : paths)
            lines.append(trash(path));
    } else if (action == u"move" || action == u"copy" || action == u"rename") {
        // `to` is read just for the three actions that use it, and tested before the loop, so a
        // missing one is reported before any item is touched.
        const std::optional<QString> to = AssistantToolProtocol::readToolArgument(call.args, u"to"_qs);
        if (!to)
            throw ComputerToolError::message(u"`to` is required for "_qs + action);
        // The same `to` serves each source; destinationOf works out the path anew every time.
        for (const QString& path : paths)
            lines.append(relocate(action, path, *to));
    } else {
        throw ComputerToolError::message(u"action must be move, copy, rename, new_folder or trash"_qs);
    }
    return lines.join(u'\n');
}

} // namespace qm::ComputerToolRuns
