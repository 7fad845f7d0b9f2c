// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/TelemetryFailureCategory.h"

#include "base/CancellationError.h"
#include "library/FileError.h"
#include "platform/http/HttpError.h"

#include <filesystem>
#include <system_error>

namespace qm {

namespace {

const char* cancelledCode = "cancelled";

QString urlCategory(long long code)
{
    switch (code) {
    case -1200: case -1201: case -1202: return QStringLiteral("network.tls");
    case -1100: return QStringLiteral("file.missing");
    case -1020: case -1009: case -1005: return QStringLiteral("network.offline");
    case -1017: case -1014: case -1011: return QStringLiteral("network.badResponse");
    case -1006: case -1003: return QStringLiteral("network.dns");
    case -1001: return QStringLiteral("network.timeout");
    case -999: return QLatin1String(cancelledCode);
    default: return QStringLiteral("network.other");
    }
}

QString fileCategory(long long code)
{
    switch (code) {
    case 4: case 260: return QStringLiteral("file.missing");
    case 257: case 513: return QStringLiteral("disk.permission");
    case 259: case 261: case 264: return QStringLiteral("file.unreadable");
    case 516: return QStringLiteral("file.exists");
    case 640: return QStringLiteral("disk.full");
    case 3072: return QLatin1String(cancelledCode);
    default: return QStringLiteral("file.other");
    }
}

ErrorForm form(const char* domain, long long code)
{
    return ErrorForm{QLatin1String(domain), code};
}

} // namespace

ErrorForm errorForm(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpError& http) {
        return form(urlErrorDomain, http.urlErrorCode());
    } catch (const FileError& file) {
        return form(fileErrorDomain, file.code());
    } catch (const std::filesystem::filesystem_error& file) {
        return form(fileErrorDomain, FileError::fromErrno(file.code().value(), FileError::Access::write).code());
    } catch (const std::system_error& system) {
        return form(posixErrorDomain, system.code().value());
    } catch (...) {
        return form(applicationErrorDomain, 0);
    }
}

QString telemetryFailureCategory(const ErrorForm& form)
{
    if (form.domain == QLatin1String(urlErrorDomain))
        return urlCategory(form.code);
    if (form.domain == QLatin1String(fileErrorDomain))
        return fileCategory(form.code);
    if (form.domain == QLatin1String(statusErrorDomain) || form.domain == QLatin1String(posixErrorDomain))
        return QStringLiteral("system.other");
    if (form.domain == QLatin1String(dubbingErrorDomain))
        return QStringLiteral("dub.sidecar");
    return QStringLiteral("app.error");
}

QString telemetryFailureCategory(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return QLatin1String(cancelledCode);
    } catch (...) {
        return telemetryFailureCategory(errorForm(error));
    }
}

} // namespace qm
