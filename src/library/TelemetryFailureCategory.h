// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>

namespace qm {

// An error in the form the failure codes are read from: a domain and a number.
struct ErrorForm {
    QString domain;
    long long code = 0;

    bool operator==(const ErrorForm&) const = default;
};

// Domains of the error forms.
inline constexpr const char* urlErrorDomain = "NSURLErrorDomain";
inline constexpr const char* fileErrorDomain = "NSCocoaErrorDomain";
inline constexpr const char* posixErrorDomain = "NSPOSIXErrorDomain";
inline constexpr const char* statusErrorDomain = "NSOSStatusErrorDomain";
inline constexpr const char* dubbingErrorDomain = "DubbingService";
inline constexpr const char* applicationErrorDomain = "Application";

// The form of a caught error: an HttpError takes the URL codes, a FileError its
// file code, a bare std::system_error the POSIX domain with its errno, anything
// else the application's domain. Cancellation is "cancelled" before any form.
ErrorForm errorForm(const std::exception_ptr& error);

// The short failure code a usage event records instead of the error's text.
QString telemetryFailureCategory(const ErrorForm& form);
QString telemetryFailureCategory(const std::exception_ptr& error);

} // namespace qm
