// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CancellationError.h"
#include "library/FileError.h"
#include "models/ArtifactIntegrity.h"
#include "models/RegionalModelCatalog.h"
#include "models/RegionalModelDistribution.h"
#include "models/RegionalModelDownloader.h"
#include "models/UnpinnedArtifactError.h"
#include "models/adaptive/AdaptiveAdmissionFailure.h"
#include "models/adaptive/SetupError.h"
#include "models/adaptive/TelemetryFailureCode.h"
#include "platform/http/HttpError.h"
#include "speech/server/MLXAudioClientError.h"
#include "speech/server/QwenRuntimeError.h"
#include "speech/server/QwenSpeechSidecarError.h"
#include "speech/voice/SupertonicError.h"
#include "speech/voice/SupertonicTermsNotAccepted.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace qm {
namespace {

// Tests that errors from many areas of the program are reduced to short, stable text codes. A
// table pairs each error, held as an exception pointer, with its expected code, so unrelated types
// can share one array and telemetryFailureCode has to recognise the type by itself. Further tests
// call the number-based functions directly, where the edges of the listed ranges matter, and check
// the rounding in the admission failure texts.
struct CodeCase {
    const char* what;
    std::exception_ptr error;
    QString code;
};

// make_exception_ptr stores the error under the static type it is given. Pass the concrete type:
// an error handed over through a reference to its base would be sliced, and the classifier would
// see only the base.
template <typename Error>
std::exception_ptr thrown(Error error)
{
    return std::make_exception_ptr(std::move(error));
}

// The generic category marks the number as an errno value, which is how the cases below expect it
// to be read.
std::exception_ptr errnoError(int number)
{
    return thrown(std::system_error(number, std::generic_category()));
}

// Every area's errors reach the one classifier, and each keeps the code that
// names its cause rather than falling through to "unknown".
TEST(TelemetryFailureCode, ErrorsOfEveryAreaReadAsTheCodeOfTheirCause)
{
    using Verification = ArtifactIntegrity::VerificationError;
    using Catalog = RegionalModelCatalog::CatalogError;
    using Download = RegionalModelDownloader::DownloadError;
    using Sidecar = QwenSpeechSidecarError;
    using Client = MLXAudioClientError;
    // Different errors may share a code when the cause is the same: ENOSPC gives "disk.full" both
    // as a system_error and through FileError. Numbers without a name of their own stay visible,
    // as in "posix.12" or "http.404", while SetupError brings its code with it. The access mode is
    // part of the FileError input: ENOENT is tried on a read and EACCES on a write.
    // filesystem_error derives from system_error, so its EROFS row checks that the derived type is
    // also read by its error number. The last row is a plain runtime_error, which nothing more
    // specific matches, and pins the fallback "unknown".
    const CodeCase cases[] = {
        {"cancellation", thrown(CancellationError()), u"cancelled"_qs},
        {"setup error", thrown(SetupError(u"This build cannot download the pack yet."_qs, u"pack.notReleased"_qs)),
         u"pack.notReleased"_qs},
        {"http time-out", thrown(HttpError(HttpError::Kind::TimedOut)), u"network.timeout"_qs},
        {"http refused", thrown(HttpError(HttpError::Kind::CannotConnect)), u"network.refused"_qs},
        // Error numbers by their constants: on Linux 61 is ENODATA, not a
        // refused connection, and ETIMEDOUT is 110.
        {"ECONNREFUSED", errnoError(ECONNREFUSED), u"network.refused"_qs},
        {"ETIMEDOUT", errnoError(ETIMEDOUT), u"network.timeout"_qs},
        {"ENOSPC", errnoError(ENOSPC), u"disk.full"_qs},
        {"EDQUOT", errnoError(EDQUOT), u"disk.quota"_qs},
        {"ENODATA", errnoError(ENODATA), u"posix."_qs + QString::number(ENODATA)},
        {"errno 12", errnoError(12), u"posix.12"_qs},
        {"filesystem EROFS", thrown(std::filesystem::filesystem_error("write", std::error_code(EROFS, std::generic_category()))),
         u"disk.readonly"_qs},
        {"file missing", thrown(FileError::fromErrno(ENOENT, FileError::Access::read)), u"file.missing"_qs},
        {"file denied", thrown(FileError::fromErrno(EACCES, FileError::Access::write)), u"disk.denied"_qs},
        {"file disk full", thrown(FileError::fromErrno(ENOSPC, FileError::Access::write)), u"disk.full"_qs},
        {"file other", thrown(FileError::fromErrno(EIO, FileError::Access::write)), u"file.512"_qs},
        {"file exists", thrown(FileError(FileError::Kind::fileWriteFileExists)), u"file.516"_qs},
        {"manifest digest", thrown(Verification::invalidManifestDigest(u"ABC"_qs)), u"manifest.invalid"_qs},
        {"missing file", thrown(Verification::missingFile(u"a.onnx"_qs)), u"model.incomplete"_qs},
        {"short file", thrown(Verification::byteCountMismatch(10, 9)), u"model.truncated"_qs},
        {"digest", thrown(Verification::digestMismatch(u"a"_qs, u"b"_qs)), u"model.corrupt"_qs},
        {"changed", thrown(Verification::fileChangedDuringVerification(u"a"_qs)), u"model.changed"_qs},
        {"not released", thrown(Catalog::snapshotNotReleased(u"o/r"_qs, u"abc"_qs)), u"pack.notReleased"_qs},
        {"incomplete pack", thrown(Catalog::incompletePack(u"p"_qs, {u"a"_qs})), u"pack.invalid"_qs},
        {"manifest too large", thrown(Catalog::manifestTooLarge(1)), u"manifest.invalid"_qs},
        {"http status", thrown(Download::httpStatus(404)), u"http.404"_qs},
        {"all sources", thrown(Download::allSourcesFailed(u"a"_qs, {u"x"_qs})), u"download.failed"_qs},
        {"redirect host", thrown(Download::untrustedRedirectHost(u"h"_qs)), u"network.redirect"_qs},
        {"size mismatch", thrown(Download::responseSizeMismatch(2, 1)), u"network.badResponse"_qs},
        {"promotion", thrown(Download::promotionFailed(u"r"_qs)), u"disk.writeFailed"_qs},
        {"manifest validation",
         thrown(RegionalModelDistribution::ValidationError(RegionalModelDistribution::ValidationError::Kind::emptyPack)),
         u"manifest.invalid"_qs},
        {"unpinned", thrown(UnpinnedArtifactError(u"a.onnx"_qs)), u"model.unpinned"_qs},
        {"python missing", thrown(QwenRuntimeError::pythonMissing()), u"python.missing"_qs},
        {"runtime stalled", thrown(QwenRuntimeError::stalled(u"Installing"_qs)), u"install.stalled"_qs},
        {"runtime step exit 9", thrown(QwenRuntimeError::stepFailed(9, false, {})), u"install.exit"_qs},
        {"voice unpinned", thrown(SupertonicError::packIncomplete()), u"model.unpinned"_qs},
        {"voice policy", thrown(SupertonicError::disabledByPolicy()), u"policy.denied"_qs},
        {"voice not installed", thrown(SupertonicError::voiceNotInstalled()), u"engine.failed"_qs},
        {"voice terms", thrown(SupertonicTermsNotAccepted()), u"terms.required"_qs},
        {"client endpoint", thrown(Client::invalidEndpoint(u"x"_qs)), u"engine.endpoint"_qs},
        {"client server", thrown(Client::server(u"HTTP 500: x"_qs)), u"engine.server"_qs},
        {"client request", thrown(Client::invalidSynthesisRequest(u"x"_qs)), u"engine.request"_qs},
        {"client model", thrown(Client::unexpectedModel(u"a"_qs, u"b"_qs)), u"engine.wrongModel"_qs},
        {"client response", thrown(Client::invalidResponse()), u"engine.response"_qs},
        {"client empty", thrown(Client::emptyResult()), u"engine.empty"_qs},
        {"client consent", thrown(Client::voiceCloneConsentRequired()), u"consent.required"_qs},
        {"sidecar invalid pack", thrown(Sidecar::invalidPack(u"r"_qs)), u"pack.missing"_qs},
        {"sidecar not installed", thrown(Sidecar::regionalPackNotInstalled(u"r"_qs)), u"pack.missing"_qs},
        {"sidecar executable", thrown(Sidecar::missingExecutable(u"/x"_qs)), u"runtime.missing"_qs},
        {"sidecar catalog", thrown(Sidecar::regionalCatalogFailed(u"x"_qs)), u"catalog.failed"_qs},
        {"sidecar load", thrown(Sidecar::modelLoadFailed(u"r"_qs)), u"engine.loadFailed"_qs},
        {"sidecar verification", thrown(Sidecar::modelVerificationFailed(u"r"_qs)), u"model.corrupt"_qs},
        {"sidecar log", thrown(Sidecar::unsafeLogDestination()), u"engine.endpoint"_qs},
        {"sidecar no models", thrown(Sidecar::noRequestedModels()), u"engine.noModel"_qs},
        {"sidecar response", thrown(Sidecar::invalidHTTPResponse()), u"engine.response"_qs},
        {"sidecar exited", thrown(Sidecar::processExitedDuringStartup()), u"engine.exited"_qs},
        {"sidecar timeout", thrown(Sidecar::startupTimedOut()), u"engine.timeout"_qs},
        {"anything else", thrown(std::runtime_error("x")), u"unknown"_qs},
    };
    // EXPECT lets the loop go on after a mismatch, so one run lists all the wrong rows, each with
    // its label.
    for (const CodeCase& c : cases)
        EXPECT_EQ(telemetryFailureCode(c.error), c.code) << c.what;
}

// The URL-loading table's boundaries: the listed ranges end where they say,
// and every other code keeps its number.
TEST(TelemetryFailureCode, UnlistedUrlAndErrorNumbersKeepTheirNumber)
{
    // Neighbouring numbers show where a range stops: -1205 is still "network.tls", while -1206
    // becomes "network.1206". The disk codes are not one unbroken range, because -3000 and -3005
    // mean a failed write but -3001 and -3002 between them keep their numbers. An unlisted code
    // loses its minus sign, so -1002 reads "network.1002". Two rows leave the network group
    // altogether: -999 gives the same code as a CancellationError, and -1013 reads as an HTTP
    // status.
    const std::pair<long long, const char*> urlCodes[] = {
        {-999, "cancelled"},          {-1002, "network.1002"},       {-1205, "network.tls"},
        {-1206, "network.1206"},      {-3000, "disk.writeFailed"},   {-3001, "network.3001"},
        {-3002, "network.3002"},      {-3005, "disk.writeFailed"},   {-1013, "http.401"},
    };
    for (const auto& [code, expected] : urlCodes)
        EXPECT_EQ(urlErrorTelemetryCode(code), QLatin1String(expected)) << code;
    // The same answer as the errno 12 row of the table above, here without an exception around the
    // number.
    EXPECT_EQ(posixErrorTelemetryCode(12), u"posix.12"_qs);
}

// Byte figures of the admission texts are whole GiB, rounded down; a GPU
// working set nobody could read shows as 0.
TEST(AdmissionFailureText, ByteFiguresAreWholeGibibytesRoundedDown)
{
    // The first figure is what the model needs and the second what the computer has.
    // 17,179,869,183 is one byte short of 16 GiB, so rounding down shows 15, where rounding to
    // nearest would show 16. 8,589,934,592 is exactly 8 GiB and stays 8.
    const QString memory =
        AdaptiveAdmissionFailure::message(AdaptiveAdmissionFailure::insufficientRAM(17'179'869'183, 8'589'934'592));
    EXPECT_EQ(memory, u"This model needs 15 GB memory; this Mac has 8 GB."_qs);
    // The empty second argument is the unread working set. The LL suffix makes the product 64 bits
    // wide, since 4 GiB does not fit in a 32-bit int.
    const QString metal =
        AdaptiveAdmissionFailure::message(AdaptiveAdmissionFailure::insufficientMetalWorkingSet(4 * (1LL << 30), {}));
    EXPECT_EQ(metal, u"Metal can safely use 0 GB; this model needs 4 GB."_qs);
}

} // namespace
} // namespace qm
