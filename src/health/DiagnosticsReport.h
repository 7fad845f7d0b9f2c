// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "health/DiagnosticsFacts.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <stop_token>

namespace qm {

class HttpClient;
class FileManager;
class UserDefaults;

// The plain-text account of this computer and the application that the user
// may copy, save or send when something went wrong. Stateless. Building,
// saving and sending touch the disk or the network, so they run on a worker;
// only the facts are gathered on the main thread. Only two user actions reach
// the network: the connection check (two HEAD requests) and the upload.
namespace DiagnosticsReport {

struct Target {
    QString label;
    QUrl address;
};

// "model host" (the model repository) and "Quillmarsh site" (the update feed),
// as the package configures them.
QList<Target> defaultTargets();

// The report's text; `networkLines` are the connection check's, or none
// when it was not run.
QString build(const DiagnosticsFacts& facts, const std::optional<QStringList>& networkLines,
              const QDateTime& now = QDateTime::currentDateTimeUtc());

// The last `limit` non-empty lines of the log file, with the home folder as
// "~" and anything shaped like an e-mail address as "<e-mail>";
// "(no log file)" when it cannot be read.
QStringList recentLogLines(const QString& logFile, const QString& homeFolder, int limit);

// One line per target, in order: "<label>: HTTP <status> in <ms> ms" for any
// answer (every status counts as reached), "<label>: unreachable — <why>" for
// a failure. HEAD, 8 seconds each, one after the other.
QStringList checkNetwork(const QList<Target>& targets, const HttpClient& client, std::stop_token token = {});

// Writes the report as "Quillmarsh-report-<stamp>.txt" into the desktop
// folder (created when missing; the documents folder when it cannot be) and
// reveals it; none when it cannot be written.
std::optional<QString> saveToDesktop(const QString& report, FileManager& files,
                                     const QDateTime& now = QDateTime::currentDateTimeUtc());
// The writing half of saveToDesktop (a worker's), without the reveal.
std::optional<QString> writeToDesktop(const QString& report, const QDateTime& now = QDateTime::currentDateTimeUtc());

// "diagnostics.uploadURL" trimmed, when it is an https address.
std::optional<QUrl> uploadURL(const UserDefaults& defaults);

// Posts the report to the upload address; true for a 2xx answer. Without an
// address, false at once, sending nothing.
bool upload(const QString& report, const UserDefaults& defaults, const QString& version, const QString& build,
            const HttpClient& client, std::stop_token token = {});

} // namespace DiagnosticsReport

} // namespace qm
