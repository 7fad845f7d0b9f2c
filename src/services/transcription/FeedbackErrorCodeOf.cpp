// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/FeedbackErrorCodeOf.h"

#include "base/CancellationError.h"
#include "platform/http/HttpError.h"
#include "platform/media/MediaDecodeError.h"
#include "resources/LocalResourceCoordinatorError.h"
#include "services/media/DownloadError.h"

#include <cerrno>
#include <system_error>

namespace qm {

namespace {

// Sorts a failure into a product-health code by its type, not by its text. The exception is
// rethrown and caught type by type, and a system error goes on to a second step that compares its
// error_code with portable conditions. What matches nothing ends as engineFailed, and only a
// cancellation gives no code.
FeedbackErrorCode codeOfSystemError(const std::error_code& code)
{
    if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted)
        return FeedbackErrorCode::permissionDenied;
    if (code == std::errc::no_space_on_device)
        return FeedbackErrorCode::storageFull;
    // Bytes that are no valid text, or data the kernel reports as damaged.
    if (code == std::errc::illegal_byte_sequence || code == std::errc::bad_message)
        return FeedbackErrorCode::invalidInput;
    return FeedbackErrorCode::engineFailed;
}

} // namespace

std::optional<FeedbackErrorCode> feedbackErrorCode(const std::exception_ptr& error)
{
    try {
        // The specific handlers have to precede the catch-all, which would report even a
        // cancellation as engineFailed.
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return std::nullopt;
    } catch (const MediaDownloader::DownloadError& download) {
        // The downloader can report a stop through its own error type, so it is asked here as
        // well; otherwise a stopped download would count as a failed engine.
        if (download.isCancelled())
            return std::nullopt;
        return FeedbackErrorCode::engineFailed;
    } catch (const HttpError& http) {
        return http.kind() == HttpError::Kind::TimedOut ? FeedbackErrorCode::timeout : FeedbackErrorCode::network;
    } catch (const std::system_error& system) {
        return codeOfSystemError(system.code());
    } catch (const MediaDecodeError& decode) {
        return decode.isInvalidData() ? FeedbackErrorCode::invalidInput : FeedbackErrorCode::engineFailed;
    } catch (const LocalResourceCoordinatorError& resources) {
        return resources.errorCase() == LocalResourceCoordinatorError::Case::insufficientBudget
                   ? FeedbackErrorCode::outOfMemory
                   : FeedbackErrorCode::engineFailed;
    } catch (...) {
        return FeedbackErrorCode::engineFailed;
    }
}

} // namespace qm
