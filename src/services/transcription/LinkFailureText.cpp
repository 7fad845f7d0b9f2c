// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/LinkFailureText.h"

#include "core/FailureCause.h"
#include "core/Localization.h"
#include "core/UserFacingErrorText.h"
#include "platform/http/HttpError.h"
#include "services/media/helper/HelperFailure.h"
#include "services/media/LinkTooSlowError.h"
#include "services/media/RefusedRedirectError.h"
#include "services/transcription/DownloadFailureMessage.h"

#include <optional>

namespace qm {

namespace {

// The transport failures that are the link's own: its host resolves to no
// address, or its server stopped sending. The same failures of a model
// download (a fixed host) mean the network, which the table of causes says.
std::optional<FailureCause> linkCauseOf(HttpError::Kind kind)
{
    switch (kind) {
    case HttpError::Kind::CannotFindHost: return FailureCause::linkHostNotFound;
    case HttpError::Kind::TimedOut: return FailureCause::linkStalled;
    default: return std::nullopt;
    }
}

} // namespace

CausedFailure linkFailure(const std::exception_ptr& error, const QString& description)
{
    try {
        std::rethrow_exception(error);
    } catch (const MediaDownloader::RefusedRedirectError& refused) {
        return {refused.message(), std::nullopt};
    } catch (const MediaDownloader::LinkTooSlowError&) {
        return {MediaDownloader::LinkTooSlowError::userMessage(), FailureCause::linkTooSlow};
    } catch (const HttpError& http) {
        if (const std::optional<FailureCause> cause = linkCauseOf(http.kind()))
            return {localizedFromDefaults(failureCauseKey(*cause)), cause};
    } catch (...) {
    }
    if (DownloadFailureMessage::isOutOfSpace(error))
        return {DownloadFailureMessage::forError(error), std::nullopt};
    // The download helper's words, read for their cause once, here.
    const CausedFailure told = causedFailureOfWords(description);
    // The helper's own sentence names the cause (the site cannot be reached,
    // the video is private), which the general text would hide.
    if (MediaDownloader::isFriendlyFailure(description))
        return {localizedFromDefaults(description), told.cause};
    return {userFacingErrorMessage(
                told, localizedFromDefaults(u"The link could not be processed. Check the address and try again."_qs)),
            told.cause};
}

QString linkFailureText(const std::exception_ptr& error, const QString& description)
{
    return linkFailure(error, description).message;
}

} // namespace qm
