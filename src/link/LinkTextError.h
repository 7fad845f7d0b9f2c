// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// An error of the phone link whose text reaches a person: an English key of
// the interface-string lookup. This computer shows it through localized();
// the phone is sent the Russian rendering, which it shows as it is.
class LinkTextError : public std::runtime_error {
public:
    explicit LinkTextError(const char* key);
    explicit LinkTextError(const QString& key);

    const QString& key() const { return m_key; }
    // The text in this computer's interface language.
    QString localizedText() const;
    // The text the phone is sent.
    QString phoneText() const;

private:
    QString m_key;
};

// The Russian rendering of a link text: what the phone shows.
QString phoneTextOf(const QString& key);

} // namespace qm
