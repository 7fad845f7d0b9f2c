// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>
#include <string>

namespace qm::MediaDownloader {

// The error of every link operation: a complete sentence for the user, already
// in the interface language when it is made, and shown unchanged. A stopped
// helper run carries the fixed word "Cancelled", never translated, because
// callers compare it literally.
class DownloadError : public std::exception {
public:
    explicit DownloadError(QString message);

    static DownloadError cancelled();
    bool isCancelled() const;

    const QString& message() const { return m_message; }
    QString localizedDescription() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

} // namespace qm::MediaDownloader
