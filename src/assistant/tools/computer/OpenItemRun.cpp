// SPDX-License-Identifier: GPL-3.0-or-later
// open_item: hands an item to its default application, or shows it in the
// file manager. A program, a script or a launcher is never opened: its
// default handler would run it, and the tool runs without asking.
#include "assistant/tools/computer/ComputerToolRuns.h"

#include "assistant/tools/AssistantToolProtocol.h"
#include "assistant/tools/computer/ComputerItemOpener.h"
#include "assistant/tools/computer/ComputerToolError.h"
#include "assistant/tools/computer/ComputerToolPaths.h"
#include "base/BoundedRead.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <sys/stat.h>

namespace qm::ComputerToolRuns {
namespace {

bool isRunnableType(const QMimeType& type)
{
    static const QStringList runnable{
        u"application/x-executable"_qs,     u"application/x-pie-executable"_qs, u"application/x-sharedlib"_qs,
        u"application/x-shellscript"_qs,    u"application/x-desktop"_qs,        u"application/x-ms-dos-executable"_qs,
        u"application/x-msdownload"_qs,     u"application/x-msi"_qs,            u"application/x-java-archive"_qs,
        u"application/vnd.appimage"_qs,     u"application/x-appimage"_qs,       u"text/x-python"_qs,
        u"text/x-python3"_qs,               u"application/x-perl"_qs,           u"application/x-ruby"_qs,
        u"application/x-csh"_qs,            u"application/x-executable-script"_qs,
    };
    for (const QString& name : runnable)
        if (type.inherits(name))
            return true;
    return false;
}

bool isProgram(const QString& path)
{
    struct stat status{};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))
        return true;
    if (isRunnableType(QMimeDatabase().mimeTypeForFile(path)))
        return true;
    // A script without an execute bit still starts with its interpreter line.
    const std::unique_ptr<QFile> file = openRegularFile(path, FinalLink::follow);
    return file && readPrefix(*file, 2) == "#!";
}

} // namespace

QString runOpenItem(const AssistantToolCall& call, ComputerItemOpener& opener)
{
    const QString path = resolveReadableToolPath(AssistantToolProtocol::readToolArgument(call.args, u"path"_qs));
    const QString name = QFileInfo(path).fileName();
    if (AssistantToolProtocol::readToolArgument(call.args, u"reveal"_qs) == u"true"_qs) {
        opener.reveal(path);
        return u"Revealed "_qs + name + u" in the file manager."_qs;
    }
    if (isProgram(path))
        throw ComputerToolError::message(u"Refusing to open a program: "_qs + path);
    opener.open(path);
    return u"Opened "_qs + name + u"."_qs;
}

} // namespace qm::ComputerToolRuns
