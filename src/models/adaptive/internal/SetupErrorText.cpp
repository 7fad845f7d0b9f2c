// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/internal/SetupErrorText.h"

#include "core/Localization.h"
#include "models/adaptive/MacHardwareScanError.h"
#include "models/RegionalModelDownloader.h"
#include "models/adaptive/SetupError.h"

namespace qm {

namespace {

// Another part's description of its failure: its words are read for a cause
// here, once, where they reach the setup. None when it has no words.
std::optional<CausedFailure> failureOfWords(const std::exception& error)
{
    const QString text = QString::fromUtf8(error.what()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return causedFailureOfWords(text);
}

} // namespace

QString setupErrorText(const std::exception_ptr& error)
{
    return setupFailureOf(error).message;
}

CausedFailure setupFailureOf(const std::exception_ptr& error)
{
    using DownloadError = RegionalModelDownloader::DownloadError;
    try {
        std::rethrow_exception(error);
    } catch (const SetupError& setupError) {
        return {setupError.message(), setupError.failureCause()};
    } catch (const MacHardwareScanError& scanError) {
        return {scanError.message(), std::nullopt};
    } catch (const DownloadError& download) {
        // The host turns away a network it does not serve with 403.
        const bool refused = download.kind() == DownloadError::Kind::httpStatus && download.status() == 403;
        if (const auto failure = failureOfWords(download))
            return refused ? CausedFailure{failure->message, FailureCause::downloadRefused} : *failure;
    } catch (const std::exception& other) {
        if (const auto failure = failureOfWords(other))
            return *failure;
    } catch (...) {
    }
    return {localized(QStringLiteral("Unknown error")), std::nullopt};
}

} // namespace qm
