// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/DiagnosticsReport.h"

#include "base/AtomicFile.h"
#include "base/BoundedRead.h"
#include "base/CancellationError.h"
#include "base/IsoDate.h"
#include "base/Json.h"
#include "base/PrivateFolder.h"
#include "core/ApplicationPackage.h"
#include "core/QuillmarshLog.h"
#include "core/settings/SettingsKeys.h"
#include "health/HealthConfiguration.h"
#include "platform/FileManager.h"
#include "platform/UserDefaults.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>

namespace qm::DiagnosticsReport {

namespace {

QString orQuestionMark(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("?") : text;
}

QString bytesText(qint64 bytes)
{
    // Decimal units, as the platform's file-size style writes them (16 GiB: 17.18 GB).
    return QLocale(QLocale::English).formattedDataSize(std::max<qint64>(bytes, 0), 2, QLocale::DataSizeSIFormat);
}

void section(QStringList& lines, const char* title)
{
    lines.append(QString());
    lines.append(QStringLiteral("== ") + QString::fromLatin1(title));
}

// The computer the application runs on, named as this platform names itself
// (the system's own product name), never as another platform.
void computerSection(QStringList& lines, const DiagnosticsFacts& facts)
{
    section(lines, "Computer");
    std::optional<DiagnosticsFacts::Hardware> hardware = facts.hardware;
    if (!hardware && facts.scanHardware)
        hardware = facts.scanHardware();
    lines.append(QStringLiteral("chip: ") + (hardware ? orQuestionMark(hardware->chipName) : QStringLiteral("?"))
                 + QStringLiteral(" · ") + (hardware ? orQuestionMark(hardware->architecture) : QStringLiteral("?")));
    lines.append(QStringLiteral("memory: ") + bytesText(hardware ? static_cast<qint64>(hardware->physicalMemoryBytes) : 0));
    lines.append(QStringLiteral("free disk: ") + bytesText(hardware ? hardware->freeDiskBytes : 0));
    lines.append(QStringLiteral("system: ") + orQuestionMark(facts.systemVersion));
    lines.append(QStringLiteral("region: ") + orQuestionMark(facts.region) + QStringLiteral(" · language: ")
                 + orQuestionMark(facts.preferredLanguage));
    lines.append(QStringLiteral("app language: ") + facts.appLanguage);
}

void setupSection(QStringList& lines, const DiagnosticsFacts& facts)
{
    section(lines, "Setup");
    lines.append(QStringLiteral("phase: ") + facts.setupPhase);
    if (!facts.setupProgressNote.isEmpty())
        lines.append(QStringLiteral("last step: ") + facts.setupProgressNote);
    if (!facts.plan)
        return;
    QStringList declined = facts.plan->declinedRoles;
    declined.sort();
    lines.append(QStringLiteral("planned speech: ") + facts.plan->speech);
    lines.append(QStringLiteral("planned language model: ") + facts.plan->languageModel);
    lines.append(QStringLiteral("planned voice: ") + facts.plan->voice.value_or(QStringLiteral("—")));
    lines.append(QStringLiteral("declined: ") + declined.join(QStringLiteral(", ")));
}

void enginesSection(QStringList& lines, const DiagnosticsFacts& facts)
{
    auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    section(lines, "Engines");
    lines.append(QStringLiteral("speech ready: ") + flag(facts.speechServiceRegistered && facts.speechReady));
    if (facts.speechServiceRegistered && !facts.speechNote.isEmpty())
        lines.append(QStringLiteral("speech note: ") + facts.speechNote);
    lines.append(QStringLiteral("speech model complete on disk: ")
                 + flag(facts.speechModelComplete && facts.speechModelComplete()));
    lines.append(QStringLiteral("voice engine: ") + (facts.voiceEngine ? facts.voiceEngine() : QStringLiteral("not installed")));
    lines.append(QStringLiteral("tts engine: ") + facts.ttsEngine);
}

QUrl feedURL()
{
    return QUrl(ApplicationPackage::shared().string(QString::fromLatin1(ApplicationPackage::feedUrlKey)));
}

} // namespace

QList<Target> defaultTargets()
{
    return {{QStringLiteral("model host"), HealthConfiguration::bundled().modelHostCheck},
            {QStringLiteral("Quillmarsh site"), feedURL()}};
}

QString build(const DiagnosticsFacts& facts, const std::optional<QStringList>& networkLines, const QDateTime& now)
{
    QStringList lines;
    lines.append(QStringLiteral("Quillmarsh ") + orQuestionMark(facts.version) + QStringLiteral(" (")
                 + orQuestionMark(facts.build) + QLatin1Char(')'));
    lines.append(QStringLiteral("generated: ") + isodate::write(now));
    if (!facts.context.isEmpty())
        lines.append(QStringLiteral("context: ") + facts.context);
    computerSection(lines, facts);
    setupSection(lines, facts);
    enginesSection(lines, facts);
    section(lines, "Network");
    if (networkLines)
        lines.append(*networkLines);
    else
        lines.append(QStringLiteral("not checked — run the explicit connection check to contact model and update hosts"));
    section(lines, "What happened here");
    lines.append(facts.recentEvents.isEmpty() ? QStringLiteral("(nothing recorded)") : facts.recentEvents);
    section(lines, "Recent log");
    lines.append(recentLogLines(facts.logFile, facts.homeFolder, 160));
    return lines.join(QLatin1Char('\n'));
}

QStringList recentLogLines(const QString& logFile, const QString& homeFolder, int limit)
{
    // The log rotates at 5 MiB; a little more is read whole.
    const std::optional<QByteArray> bytes = readRegularFile(logFile, 8 * 1024 * 1024, FinalLink::refuse);
    if (!bytes)
        return {QStringLiteral("(no log file)")};
    QStringList lines = QString::fromUtf8(*bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() > limit)
        lines = lines.mid(lines.size() - limit);
    static const QRegularExpression email(QStringLiteral("[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+"));
    for (QString& line : lines) {
        if (!homeFolder.isEmpty())
            line.replace(homeFolder, QStringLiteral("~"));
        line.replace(email, QStringLiteral("<e-mail>"));
    }
    return lines;
}

QStringList checkNetwork(const QList<Target>& targets, const HttpClient& client, std::stop_token token)
{
    QStringList lines;
    for (const Target& target : targets) {
        if (!target.address.isValid() || target.address.isEmpty())
            continue;
        HttpRequest request;
        request.url = target.address;
        request.method = "HEAD";
        request.stallTimeout = std::chrono::seconds(8);
        request.totalTimeout = std::chrono::seconds(8);
        QElapsedTimer elapsed;
        elapsed.start();
        try {
            const HttpResponse response = client.fetch(request, 0, token);
            lines.append(QStringLiteral("%1: HTTP %2 in %3 ms").arg(target.label).arg(response.status).arg(elapsed.elapsed()));
        } catch (const HttpError& error) {
            lines.append(target.label + QStringLiteral(": unreachable — ") + error.message());
        } catch (const CancellationError&) {
            lines.append(target.label + QStringLiteral(": unreachable — ") + QStringLiteral("cancelled"));
        }
    }
    return lines;
}

std::optional<QString> saveToDesktop(const QString& report, FileManager& files, const QDateTime& now)
{
    const std::optional<QString> path = writeToDesktop(report, now);
    if (path)
        files.revealFile(*path);
    return path;
}

std::optional<QString> writeToDesktop(const QString& report, const QDateTime& now)
{
    const QString name = QStringLiteral("Quillmarsh-report-") + isodate::write(now).replace(QLatin1Char(':'), QLatin1Char('-'))
                         + QStringLiteral(".txt");
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty() || !createPrivateFolder(folder))
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QDir(folder).filePath(name);
    try {
        if (!createPrivateFolder(folder))
            throw AtomicWriteError("The folder " + folder.toStdString() + " cannot be created");
        writeFileAtomically(path, report.toUtf8(), privateFileMode);
    } catch (const AtomicWriteError& error) {
        QuillmarshLog::app.error(QStringLiteral("Diagnostics: could not save the report: ") + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    return path;
}

std::optional<QUrl> uploadURL(const UserDefaults& defaults)
{
    const QString text = SettingsKeys::diagnosticsUploadURL.read(defaults).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    // QUrl lower-cases the scheme; the written one must already be "https".
    if (!url.isValid() || !text.startsWith(QStringLiteral("https:")) || url.scheme() != u"https" || url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool upload(const QString& report, const UserDefaults& defaults, const QString& version, const QString& build,
            const HttpClient& client, std::stop_token token)
{
    const std::optional<QUrl> address = uploadURL(defaults);
    if (!address)
        return false;
    HttpRequest request;
    request.url = *address;
    request.method = "POST";
    request.headers.set("Content-Type", "application/json");
    request.body = json::write(QJsonObject{{QStringLiteral("action"), QStringLiteral("diagnostic")},
                                           {QStringLiteral("product"), QStringLiteral("quillmarsh")},
                                           {QStringLiteral("version"), version},
                                           {QStringLiteral("build"), build},
                                           {QStringLiteral("report"), report}},
                               {.pretty = false, .escapeSlashes = true});
    request.stallTimeout = std::chrono::seconds(20);
    request.totalTimeout = std::chrono::seconds(20);
    try {
        const HttpResponse response = client.fetch(request, 64 * 1024, token);
        return response.status >= 200 && response.status <= 299;
    } catch (const HttpError& error) {
        QuillmarshLog::app.error(QStringLiteral("Diagnostics: upload failed — ") + error.message());
    } catch (const CancellationError&) {
        QuillmarshLog::app.error(QStringLiteral("Diagnostics: upload failed — cancelled"));
    }
    return false;
}

} // namespace qm::DiagnosticsReport
