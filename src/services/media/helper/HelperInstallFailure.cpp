// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/helper/HelperInstallFailure.h"

#include "services/media/helper/HelperFailure.h"

#include <QFile>

namespace qm::YtDlpProvisioner {

namespace {

QString allSaid(const ChildProcessResult& result)
{
    return QString::fromUtf8(result.errors + result.output);
}

// Python names the system's refusals by their number and their words.
bool refusesWrites(const QString& said)
{
    const QString text = said.toLower();
    return text.contains(u"[errno 13]") || text.contains(u"[errno 30]") || text.contains(u"permission denied")
        || text.contains(u"read-only file system");
}

// A page of the index that pip could not fetch for another reason than its
// absence: "Could not fetch URL <page>: <reason> - skipping".
bool namesAnUnfetchedPage(const QByteArray& log)
{
    for (const QByteArray& line : log.split('\n')) {
        if (line.contains("Could not fetch URL") && !line.contains(": 404 Client Error"))
            return true;
    }
    return false;
}

// pip's words for a connection that failed before any answer: urllib3's
// errors, and the "connection error" its page fetch reports them as.
bool namesAFailedConnection(const QByteArray& said)
{
    for (const char* words : {"connection error", "NewConnectionError", "ConnectionError", "ReadTimeoutError",
                              "Read timed out", "ConnectTimeoutError"}) {
        if (said.contains(words))
            return true;
    }
    return false;
}

} // namespace

std::optional<FailureCause> systemCauseOf(const ChildProcessResult& result, bool writesHelperFolder)
{
    const QString said = allSaid(result);
    if (MediaDownloader::reportsFullDisk(said))
        return FailureCause::helperDiskFull;
    if (writesHelperFolder && refusesWrites(said))
        return FailureCause::helperFolderLocked;
    return std::nullopt;
}

bool indexLacksRelease(const ChildProcessResult& result, const QString& pipLog)
{
    const QString said = allSaid(result);
    if (!said.contains(u"No matching distribution found") && !said.contains(u"HTTP error 404"))
        return false;
    QFile log(pipLog);
    if (!log.open(QIODevice::ReadOnly))
        return false;
    return !namesAnUnfetchedPage(log.readAll());
}

bool indexUnreachable(const ChildProcessResult& result, const QString& pipLog)
{
    if (result.timedOut || namesAFailedConnection(result.errors + result.output))
        return true;
    QFile log(pipLog);
    if (!log.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : log.readAll().split('\n')) {
        if (line.contains("Could not fetch URL") && namesAFailedConnection(line))
            return true;
    }
    return false;
}

} // namespace qm::YtDlpProvisioner
