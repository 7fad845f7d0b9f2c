// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/TelemetryCodedError.h"

#include <QString>

#include <stdexcept>

namespace qm {

// A failed file operation of the library and of result removal. Each kind
// carries the numeric code that usage events record for file failures, so a
// failure is classified the same way whichever operation raised it.
class FileError : public std::runtime_error, public TelemetryCodedError {
public:
    enum class Kind {
        fileNoSuchFile,        // 4
        fileReadUnknown,       // 256
        fileReadNoPermission,  // 257
        fileReadNoSuchFile,    // 260
        fileWriteUnknown,      // 512
        fileWriteNoPermission, // 513
        fileWriteFileExists,   // 516
        fileWriteOutOfSpace,   // 640
    };
    enum class Access { read, write };

    explicit FileError(Kind kind, const QString& detail = {});

    // The kind for a system error number: a missing file, no permission, a file
    // in the way, a full disk, or the unknown kind of the access.
    static FileError fromErrno(int error, Access access, const QString& detail = {});

    Kind kind() const { return m_kind; }
    int code() const;
    static int codeOf(Kind kind);
    // "file.missing", "disk.denied", "disk.full"; "file." and the code for
    // the kinds that name no cause.
    QString telemetryCode() const override;

private:
    Kind m_kind;
};

} // namespace qm
