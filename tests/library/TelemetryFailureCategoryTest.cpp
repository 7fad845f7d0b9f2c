// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CancellationError.h"
#include "library/FileError.h"
#include "library/TelemetryFailureCategory.h"
#include "library/UsageTelemetry.h"
#include "platform/http/HttpError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace qm {
namespace {

template <typename Error>
std::exception_ptr thrown(Error error)
{
    return std::make_exception_ptr(std::move(error));
}

TEST(TelemetryFailureCategory, CaughtErrorsMapToTheirCodes)
{
    using Access = FileError::Access;
    const std::pair<std::exception_ptr, const char*> cases[] = {
        {thrown(CancellationError()), "cancelled"},
        {thrown(HttpError(HttpError::Kind::TimedOut)), "network.timeout"},
        {thrown(HttpError(HttpError::Kind::SecureConnectionFailed)), "network.tls"},
        {thrown(HttpError(HttpError::Kind::CannotFindHost)), "network.dns"},
        {thrown(HttpError(HttpError::Kind::ConnectionLost)), "network.offline"},
        {thrown(HttpError(HttpError::Kind::CannotConnect)), "network.other"},
        {thrown(HttpError(HttpError::Kind::TooManyRedirects)), "network.other"},
        {thrown(FileError::fromErrno(ENOSPC, Access::write)), "disk.full"},
        {thrown(FileError::fromErrno(ENOENT, Access::read)), "file.missing"},
        {thrown(FileError::fromErrno(ENOENT, Access::write)), "file.missing"},
        {thrown(FileError::fromErrno(EACCES, Access::read)), "disk.permission"},
        {thrown(FileError::fromErrno(EACCES, Access::write)), "disk.permission"},
        {thrown(FileError::fromErrno(EEXIST, Access::write)), "file.exists"},
        {thrown(FileError::fromErrno(EIO, Access::write)), "file.other"},
        {thrown(std::filesystem::filesystem_error("x", std::make_error_code(std::errc::no_space_on_device))), "disk.full"},
        {thrown(std::system_error(EIO, std::generic_category())), "system.other"},
        {thrown(std::runtime_error("anything")), "app.error"},
        {thrown(42), "app.error"},
    };
    for (const auto& [error, code] : cases)
        EXPECT_EQ(telemetryFailureCategory(error), QLatin1String(code)) << code;

    EXPECT_EQ(errorForm(thrown(FileError::fromErrno(EACCES, Access::read))), (ErrorForm{"NSCocoaErrorDomain", 257}));
    EXPECT_EQ(errorForm(thrown(FileError::fromErrno(EACCES, Access::write))), (ErrorForm{"NSCocoaErrorDomain", 513}));
    EXPECT_EQ(errorForm(thrown(FileError::fromErrno(ENOENT, Access::read))), (ErrorForm{"NSCocoaErrorDomain", 260}));
    EXPECT_EQ(errorForm(thrown(FileError::fromErrno(ENOENT, Access::write))), (ErrorForm{"NSCocoaErrorDomain", 4}));
    EXPECT_EQ(errorForm(thrown(HttpError(HttpError::Kind::InvalidRequest))), (ErrorForm{"NSURLErrorDomain", -1000}));
}

TEST(TelemetryFailureCategory, ErrorFormsFollowTheDomainTables)
{
    const std::tuple<const char*, long long, const char*> cases[] = {
        {"NSURLErrorDomain", -999, "cancelled"}, {"NSURLErrorDomain", -1009, "network.offline"},
        {"NSURLErrorDomain", -1100, "file.missing"}, {"NSURLErrorDomain", -1011, "network.badResponse"},
        {"NSURLErrorDomain", -1202, "network.tls"}, {"NSURLErrorDomain", -5, "network.other"},
        {"NSCocoaErrorDomain", 3072, "cancelled"}, {"NSCocoaErrorDomain", 640, "disk.full"},
        {"NSCocoaErrorDomain", 261, "file.unreadable"}, {"NSCocoaErrorDomain", 999, "file.other"},
        {"NSPOSIXErrorDomain", 1, "system.other"}, {"NSOSStatusErrorDomain", -50, "system.other"},
        {"DubbingService", 3, "dub.sidecar"}, {"kAFAssistantErrorDomain", 1, "app.error"},
        {"nsurlerrordomain", -1001, "app.error"},
    };
    for (const auto& [domain, code, category] : cases)
        EXPECT_EQ(telemetryFailureCategory(ErrorForm{domain, code}), QLatin1String(category)) << domain << code;
}

TEST(UsageTelemetry, StoredCodeWinsOnceAndTheNextJobStartsEmpty)
{
    auto& box = UsageTelemetry::FailureBox::shared();
    box.clear();                                 // job one starts
    box.store(QStringLiteral("file.missing"));
    box.store(QStringLiteral("network.timeout")); // the later store replaces the earlier
    const auto code = box.take().value_or(telemetryFailureCategory(thrown(std::runtime_error("x"))));
    EXPECT_EQ(code, QStringLiteral("network.timeout"));
    EXPECT_FALSE(box.take().has_value());

    box.store(QStringLiteral("disk.full")); // left over from a job that succeeded
    box.clear();                            // job two starts
    EXPECT_FALSE(box.take().has_value());
}

} // namespace
} // namespace qm
