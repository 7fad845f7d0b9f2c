// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

namespace qm {

// The file errors the resume store and the ownership records raise themselves.
// They carry no user message; the job classifies and words the failure. The
// numbers are the platform file-error codes stored files and logs use.
class TranslationResumeError : public std::runtime_error {
public:
    enum class Code {
        readUnknown = 256,     // a file's attributes hold no size
        writeNoPermission = 513, // a file the system cannot prove it wrote
        invalidFileName = 514, // a chunk or output that is not the one expected
    };

    explicit TranslationResumeError(Code code);
    Code code() const { return m_code; }

private:
    Code m_code;
};

} // namespace qm
