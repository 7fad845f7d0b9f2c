// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/DownloadFailureMessage.h"

#include "base/CancellationError.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "library/TelemetryFailureCategory.h"
#include "models/RegionalModelCatalog.h"
#include "models/RegionalModelDownloader.h"
#include "platform/http/HttpError.h"

#include <cerrno>
#include <system_error>

namespace qm {

namespace {

// Turns a failed download into the text the user sees and, for some failures, a cause. The error
// is rethrown and tested from the most exact evidence to the loosest: its URL code, then a full
// disk, then words in its description, and last a general sentence built around that description.
// The first match returns, so the order of the tests decides the result.
constexpr long long cancelledURLCode = -999;

// The error as a domain and a number: cancellation is the URL domain's
// "cancelled", the rest takes the library's forms (HTTP failures their URL
// codes, system errors their POSIX numbers).
ErrorForm formOf(const std::exception_ptr& error)
{
    // An exception_ptr can be examined only by rethrowing it. The cancellation handler has to
    // stand before the catch-all, which would otherwise hand the stop to errorForm.
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return {QLatin1String(urlErrorDomain), cancelledURLCode};
    } catch (...) {
        return errorForm(error);
    }
}

// Gives the text untranslated; failureOf localizes it. For example, -1005 gives the
// dropped-connection text, while an unlisted code gives none and so leaves the failure to the
// later tests.
std::optional<QString> urlText(long long code)
{
    switch (code) {
    case -1200: case -1008: case -1006: case -1005: case -1004: case -1003:
        return u"The connection to the model host dropped. Press Install again — it continues where it stopped. If it keeps failing, the host may be blocked on this network."_qs;
    case -1009:
        return u"No internet connection. Reconnect and press Install again — what was already downloaded is kept."_qs;
    case -1001:
        return u"The model host stopped responding. This happens where it is throttled: try again, or connect through another network."_qs;
    case cancelledURLCode:
        return u"The download was stopped. Press Install to continue where it stopped."_qs;
    default:
        return std::nullopt;
    }
}

const auto outOfSpace = u"This computer ran out of free space during the download. Free some space and press Install again."_qs;

} // namespace

QString DownloadFailureMessage::localizedDescription(const std::exception_ptr& error)
{
    // Handlers are tried from top to bottom, so the std::exception one has to follow the specific
    // types: placed earlier, it would take those derived from it and show their what() text.
    try {
        std::rethrow_exception(error);
    } catch (const RegionalModelCatalog::CatalogError& catalog) {
        return catalog.localizedDescription();
    } catch (const RegionalModelDownloader::DownloadError& download) {
        return download.localizedDescription();
    } catch (const HttpError& http) {
        return localizedFromDefaults(http.message());
    } catch (const CancellationError&) {
        return localizedFromDefaults(u"The download was stopped."_qs);
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return localizedFromDefaults(u"Unknown error"_qs);
    }
}

namespace {

// The model installer's own error, when that is what `error` is.
std::optional<RegionalModelDownloader::DownloadError> downloadError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const RegionalModelDownloader::DownloadError& download) {
        // Returned by value, so the result stays usable once the handler has ended.
        return download;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

bool DownloadFailureMessage::isOutOfSpace(const std::exception_ptr& error)
{
    using Kind = RegionalModelDownloader::DownloadError::Kind;
    if (const auto download = downloadError(error); download && download->kind() == Kind::outOfSpace)
        return true;
    // The number counts only together with the POSIX domain, since the same number in another
    // domain can mean something else.
    const ErrorForm form = formOf(error);
    if (form.domain == QLatin1String(posixErrorDomain) && form.code == ENOSPC)
        return true;
    // Last resort, by words: lower-casing lets "No space left on device" match "no space". The
    // description may already be localized, so it is searched for the Russian wording too.
    const QString folded = localizedDescription(error).toLower();
    return folded.contains(u"no space"_qs) || folded.contains(u"недостаточно места"_qs);
}

QString DownloadFailureMessage::forError(const std::exception_ptr& error)
{
    return failureOf(error).message;
}

CausedFailure DownloadFailureMessage::failureOf(const std::exception_ptr& error)
{
    // A stopped download becomes -999 in the URL domain and gets its text here, before any search
    // by words.
    const ErrorForm form = formOf(error);
    if (form.domain == QLatin1String(urlErrorDomain)) {
        if (const auto text = urlText(form.code))
            return {localizedFromDefaults(*text), std::nullopt};
    }
    if (isOutOfSpace(error))
        return {localizedFromDefaults(outOfSpace), std::nullopt};
    const QString description = localizedDescription(error);
    const QString folded = description.toLower();
    // A match anywhere in the description counts, so "Forbidden" is enough without the number.
    // This cause is set before causedFailureOfWords is asked, and so takes precedence over it.
    if (folded.contains(u"403"_qs) || folded.contains(u"forbidden"_qs))
        return {localizedFromDefaults(u"The model host refused the download from this network. Try again later or through another network."_qs),
                FailureCause::downloadRefused};
    const std::optional<FailureCause> cause = causedFailureOfWords(description).cause;
    // A source that refused the file (one that is not there, a page in its
    // place) refuses it again: nothing would continue.
    if (const auto download = downloadError(error); download && !download->canResume())
        return {formatPlaceholders(localizedFromDefaults(u"The download failed: %@"_qs), {description}), cause};
    // Errors other than the installer's own end here too: only an installer error that says it
    // cannot resume loses the advice to press Install again.
    return {formatPlaceholders(
                localizedFromDefaults(u"The download stopped: %@ Press Install again — it continues where it stopped."_qs),
                {description}),
            cause};
}

} // namespace qm
