// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// A file whose SHA-256 digest this build does not carry. Its pin is left empty
// rather than filled with a made-up value, and nothing fetches or accepts the
// file until a build supplies the digest.
class UnpinnedArtifactError : public std::runtime_error {
public:
    explicit UnpinnedArtifactError(QString name);

    // The remote path or name of the file.
    const QString& name() const { return m_name; }
    // The user message, in English.
    QString message() const;
    // The same message in the interface language.
    QString localizedDescription() const;

    bool operator==(const UnpinnedArtifactError& other) const { return m_name == other.m_name; }

private:
    QString m_name;
};

} // namespace qm
