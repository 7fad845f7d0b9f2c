// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// The one failure of the hardware scan: the free space of the volume that
// holds `path` could not be read, so no snapshot is made.
class MacHardwareScanError : public std::runtime_error {
public:
    explicit MacHardwareScanError(const QString& path);

    const QString& path() const { return m_path; }
    // "Could not determine free disk capacity for <path>.", in the interface language.
    QString message() const;

private:
    QString m_path;
};

} // namespace qm
