// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace qm {

// A failure of the CTC speech engine itself, in the error domain "GigaAM",
// with its numeric code and a complete message. Failures of the inference
// runtime and of other subsystems pass through as their own errors.
class GigaAMError : public std::runtime_error {
public:
    static constexpr const char* domain = "GigaAM";

    // Code 1: the model hub did not answer a file's request with 200.
    static GigaAMError downloadFailed(const QString& remotePath);
    // Code 3: a pin (repository, revision, digest) or the file's path cannot
    // make a safe download address.
    static GigaAMError invalidPinnedModelURL(const QString& remotePath);
    // Code 4: nothing is installed and the caller does not allow downloads.
    static GigaAMError notInstalledLocally();
    // Code 5: the model has no "log_probs" output.
    static GigaAMError noCTCOutput();
    // Code 6: no released regional pack, and the distribution policy disables it.
    static GigaAMError disabledByPolicy();

    int code() const { return m_code; }
    // The English message.
    QString message() const;
    // The message in the interface language; callable from any thread.
    QString localizedDescription() const;

private:
    GigaAMError(int code, QString key, QStringList arguments = {});

    int m_code;
    // The message key, with "%@" placeholders filled by the arguments in order.
    QString m_key;
    QStringList m_arguments;
};

} // namespace qm
