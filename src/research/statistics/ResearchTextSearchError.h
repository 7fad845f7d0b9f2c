// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm::ResearchTextSearch {

// A page asked for before the first hit or with no room for one.
class SearchError : public std::runtime_error {
public:
    enum class Case { invalidPagination };

    static constexpr const char* invalidPaginationMessage =
        "The search offset must be nonnegative and its page size must be positive.";

    explicit SearchError(Case failureCase) : std::runtime_error(invalidPaginationMessage), m_case(failureCase) {}

    Case failureCase() const { return m_case; }
    // Not translated: the research views check the page before asking.
    QString message() const { return QString::fromUtf8(invalidPaginationMessage); }

private:
    Case m_case;
};

} // namespace qm::ResearchTextSearch
