// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// A fault of the fast speech engine's vocabulary, in the error domain
// "Quillmarsh.Parakeet" with its numeric code and a complete message.
class ParakeetError : public std::runtime_error {
public:
    static constexpr const char* domain = "Quillmarsh.Parakeet";

    // Code 1: the top level is not an object, or a value is not a string.
    static ParakeetError invalidVocabularyFormat();
    // Code 2: a member name is not a non-negative decimal integer of 64 bits.
    static ParakeetError invalidTokenID();
    // Code 3: the object has no members.
    static ParakeetError emptyVocabulary();

    int code() const { return m_code; }
    // The English message.
    QString message() const { return m_message; }
    // The message in the interface language; any thread.
    QString localizedDescription() const;

private:
    ParakeetError(int code, QString message);

    int m_code;
    QString m_message;
};

} // namespace qm
