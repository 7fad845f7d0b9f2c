// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

namespace qm {

// Why a ticket was not built from the form or not queued. No text of its own:
// the sheet chooses the words.
class FeedbackSubmissionError : public std::runtime_error {
public:
    enum class Case { emptyMessage, messageTooLong, invalidEmail, queueFull, storageUnavailable };

    explicit FeedbackSubmissionError(Case value) : std::runtime_error("feedback submission failed"), m_case(value) {}
    Case value() const { return m_case; }

private:
    Case m_case;
};

} // namespace qm
