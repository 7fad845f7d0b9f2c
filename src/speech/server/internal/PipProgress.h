// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm::internal {

// Turns pip's output lines into a package count and an overall fraction. The
// status text and the fraction are republished only when the whole percent
// changes, however many progress lines pip prints.
class PipProgress {
public:
    // What one line asks the installer to do.
    struct Effect {
        bool consumed = false;               // a raw progress line: never shown nor logged
        std::optional<QString> status;       // a new status text to publish
        std::optional<double> itemFraction;  // a new fraction for the download item
    };

    void reset(qint64 packagesTotal);
    Effect handleLine(const QString& line);

    qint64 packagesTotal() const { return m_total; }
    qint64 packagesSeen() const { return m_seen; }

private:
    Effect publishDownloadProgress();

    qint64 m_total = 0;
    qint64 m_seen = 0;
    double m_fileFraction = 0;
    qint64 m_lastPublishedPercent = -1;
};

} // namespace qm::internal
