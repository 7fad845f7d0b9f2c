// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/TelemetryFailureCode.h"

#include "base/CancellationError.h"
#include "platform/http/HttpError.h"
#include "models/RegionalModelDistribution.h"
#include "models/UnpinnedArtifactError.h"
#include "models/adaptive/TelemetryCodedError.h"
#include "models/adaptive/internal/ModelArtifactFailureCodes.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace qm {

namespace {

// Maps errors to short codes in two stages. telemetryFailureCode rethrows the stored exception and
// lets its type choose the handler; HTTP and system errors then go on to the two number tables
// below, and unmatched ones end as "unknown". This helper guards the system table, because an
// error number has its errno meaning only in the generic and system categories.
bool isErrnoCategory(const std::error_category& category)
{
    return category == std::generic_category() || category == std::system_category();
}

} // namespace

QString telemetryFailureCode(const std::exception_ptr& error)
{
    // Rethrowing is how the type behind an exception_ptr is found, and the pointer must hold an
    // exception. The first matching handler wins, so an error that is both a cancellation and a
    // coded error is recorded as "cancelled". A new handler for a derived type must stand before
    // that of its base.
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return QStringLiteral("cancelled");
    } catch (const TelemetryCodedError& coded) {
        return coded.telemetryCode();
    } catch (const ArtifactIntegrity::VerificationError& verification) {
        return verificationFailureCode(verification.kind());
    } catch (const RegionalModelCatalog::CatalogError& catalog) {
        return catalogFailureCode(catalog.kind());
    } catch (const RegionalModelDownloader::DownloadError& download) {
        return downloadFailureCode(download);
    } catch (const RegionalModelDistribution::ValidationError&) {
        return QStringLiteral("manifest.invalid");
    } catch (const UnpinnedArtifactError&) {
        return QStringLiteral("model.unpinned");
    } catch (const HttpError& http) {
        return urlErrorTelemetryCode(http.urlErrorCode());
    } catch (const std::system_error& system) {
        // A system_error of another category, such as the iostream one, leaves the handler without
        // a result and reaches the "unknown" at the end.
        if (isErrnoCategory(system.code().category()))
            return posixErrorTelemetryCode(system.code().value());
    } catch (...) {
    }
    return QStringLiteral("unknown");
}

QString urlErrorTelemetryCode(long long code)
{
    switch (code) {
    // A cancelled transfer gets the same code as a CancellationError, so both ways of stopping are
    // counted together.
    case -999: return QStringLiteral("cancelled");
    case -1001: return QStringLiteral("network.timeout");
    case -1003: case -1006: return QStringLiteral("network.dns");
    case -1004: return QStringLiteral("network.refused");
    case -1005: return QStringLiteral("network.lost");
    case -1009: return QStringLiteral("network.offline");
    case -1013: return QStringLiteral("http.401");
    // Some loading failures are really about the local disk; this one and the -3000 group below
    // share the "disk." codes of the system errors.
    case -1102: return QStringLiteral("disk.denied");
    case -1007: case -1010: return QStringLiteral("network.redirect");
    case -1011: case -1014: case -1017: return QStringLiteral("network.badResponse");
    case -1008: case -1018: case -1019: case -1020: case -1100: return QStringLiteral("network.unavailable");
    case -1022: case -1200: case -1201: case -1202: case -1203: case -1204: case -1205:
        return QStringLiteral("network.tls");
    case -3000: case -3003: case -3004: case -3005: return QStringLiteral("disk.writeFailed");
    // The sign is dropped to keep the code short: -1234 becomes "network.1234".
    default: return QStringLiteral("network.") + QString::number(std::llabs(code));
    }
}

// The error numbers by name, so each keeps its meaning on this system (the
// network ones are numbered differently from one Unix to another).
QString posixErrorTelemetryCode(int error)
{
    // Labels in a switch must differ in value, so two names for one number, such as EAGAIN and
    // EWOULDBLOCK on Linux, cannot both be listed.
    switch (error) {
    case EPERM: case EACCES: return QStringLiteral("disk.denied");
    case ENOENT: return QStringLiteral("file.missing");
    case ENOSPC: return QStringLiteral("disk.full");
    case EROFS: return QStringLiteral("disk.readonly");
    case EPIPE: case ECONNRESET: return QStringLiteral("network.lost");
    case ENETDOWN: case ENETUNREACH: case EHOSTUNREACH: return QStringLiteral("network.unavailable");
    case ETIMEDOUT: return QStringLiteral("network.timeout");
    case ECONNREFUSED: return QStringLiteral("network.refused");
    case EDQUOT: return QStringLiteral("disk.quota");
    // The number is kept as this system counts it: EIO, which is 5 on Linux, gives "posix.5".
    default: return QStringLiteral("posix.") + QString::number(error);
    }
}

} // namespace qm
