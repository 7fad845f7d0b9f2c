// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/crash/CrashReporter.h"

#include "base/IsoDate.h"
#include "base/PrivateFolder.h"
#include "base/RequiredCollaborator.h"
#include "core/AppFolders.h"
#include "health/ProductHealth.h"
#include "health/ProductHealthCrashMarker.h"
#include "health/crash/CrashSignalMarker.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <stdexcept>
#include <typeinfo>
#include <unistd.h>

namespace qm {

namespace {

CrashReporter* installedReporter = nullptr;

[[noreturn]] void onTerminate()
{
    if (installedReporter)
        installedReporter->handleUncaughtException();
    crashsignal::noteTerminating();
    std::abort();
}

// The kind of the exception in flight and its what(), or "-" without one.
std::pair<CrashMarkerKind, QString> exceptionInFlight()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return {CrashMarkerKind::genericException, QStringLiteral("-")};
    try {
        std::rethrow_exception(current);
    } catch (const std::invalid_argument& e) {
        return {CrashMarkerKind::invalidArgument, QString::fromUtf8(e.what())};
    } catch (const std::out_of_range& e) {
        return {CrashMarkerKind::range, QString::fromUtf8(e.what())};
    } catch (const std::logic_error& e) {
        return {CrashMarkerKind::internalInconsistency, QString::fromUtf8(e.what())};
    } catch (const std::exception& e) {
        return {CrashMarkerKind::genericException, QString::fromUtf8(e.what())};
    } catch (...) {
        return {CrashMarkerKind::genericException, QStringLiteral("-")};
    }
}

QString exceptionTypeName()
{
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!type)
        return QStringLiteral("unknown exception");
    int status = 0;
    char* demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    const QString name = QString::fromUtf8(status == 0 && demangled ? demangled : type->name());
    std::free(demangled);
    return name;
}

QString defaultCrashLogPath()
{
    return QDir(appLogsFolder(QStringLiteral("crash.log"))).filePath(QStringLiteral("crash.log"));
}

} // namespace

CrashReporter::CrashReporter(Configuration configuration)
    : m_configuration(std::move(configuration)),
      m_defaults(requiredCollaborator(m_configuration.defaults, "CrashReporter", "settings"))
{
    if (m_configuration.markerFolder.isEmpty())
        m_configuration.markerFolder = ProductHealth::defaultCrashDirectory();
    if (m_configuration.crashLogPath.isEmpty())
        m_configuration.crashLogPath = defaultCrashLogPath();
}

CrashReporter::~CrashReporter()
{
    if (m_observer)
        m_defaults.removeObserver(m_observer);
    if (installedReporter == this)
        installedReporter = nullptr;
}

CrashReporter& CrashReporter::shared()
{
    static CrashReporter* reporter = new CrashReporter(Configuration{.defaults = &UserDefaults::standard()});
    return *reporter;
}

void CrashReporter::install()
{
    std::lock_guard lock(m_installLock);
    if (m_installed || installedReporter)
        return;
    m_installed = true;
    installedReporter = this;
    createPrivateFolder(QFileInfo(m_configuration.crashLogPath).absolutePath());
    prepare();
    // The prepared marker follows the diagnostics consent as it changes.
    const QString consentKey = ProductHealth::consentKey(FeedbackChannel::diagnostics);
    m_observer = m_defaults.addObserver([this, consentKey](const QString& key) {
        if (key == consentKey)
            prepare();
    });
    std::set_terminate(onTerminate);
    crashsignal::installHandlers();
}

bool CrashReporter::installed() const
{
    std::lock_guard lock(m_installLock);
    return m_installed;
}

QUuid CrashReporter::preparedMarkerId() const
{
    return crashsignal::preparedId();
}

void CrashReporter::prepare()
{
    if (ProductHealth::hasConsent(FeedbackChannel::diagnostics, m_defaults))
        crashsignal::prepare(m_configuration.markerFolder);
    else
        crashsignal::disarm();
}

void CrashReporter::appendToCrashLog(const QByteArray& text) const
{
    const QByteArray path = QFile::encodeName(m_configuration.crashLogPath);
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const char* bytes = text.constData();
    qsizetype left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, bytes, static_cast<size_t>(left));
        if (written <= 0)
            break;
        bytes += written;
        left -= written;
    }
    ::close(fd);
}

void CrashReporter::handleUncaughtException()
{
    const auto [kind, reason] = exceptionInFlight();
    ProductHealthCrashMarker::recordCrashMarker(kind, {}, {}, m_configuration.markerFolder, m_defaults,
                                                QDateTime::currentDateTimeUtc());
    const QString header = QStringLiteral("==== ") + isodate::write(QDateTime::currentDateTimeUtc())
                           + QStringLiteral(" UNCAUGHT EXCEPTION ====\n") + exceptionTypeName() + QStringLiteral(": ")
                           + (reason.isEmpty() ? QStringLiteral("-") : reason) + QLatin1Char('\n');
    appendToCrashLog(header.toUtf8());
    // The same two lines on the standard error, where the runtime's own
    // handler would have named the exception.
    const QByteArray shown = header.toUtf8();
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, shown.constData(), static_cast<size_t>(shown.size()));
    void* frames[128];
    const int count = ::backtrace(frames, 128);
    if (count <= 0) {
        appendToCrashLog("\n");
        return;
    }
    const int fd = ::open(QFile::encodeName(m_configuration.crashLogPath).constData(),
                          O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    ::backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
}

} // namespace qm
