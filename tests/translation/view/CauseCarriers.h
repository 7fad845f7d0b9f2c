// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The errors a translation view receives a failure of a known cause in: the
// engine's error without words, the application's error in another language
// (neither names the cause in words), and words from outside that name it, in
// English or in the interface language.
// A view's test walks each with every cause and expects the cause's sentence.
#include "llm/MLXError.h"
#include "services/media/UserMessageError.h"
#include "support/FailureCauseCases.h"

#include <exception>
#include <functional>
#include <stdexcept>
#include <vector>

namespace qm::test {

struct CauseCarrier {
    const char* name;
    std::function<std::exception_ptr(const FailureCauseCase&)> error;
};

inline const std::vector<CauseCarrier>& causeCarriers()
{
    static const std::vector<CauseCarrier> carriers{
        {"the engine's error without words",
         [](const FailureCauseCase& c) { return std::make_exception_ptr(MLXError(QString(), c.cause)); }},
        {"the application's error in German",
         [](const FailureCauseCase& c) {
             return std::make_exception_ptr(UserMessageError(QStringLiteral("Das ist fehlgeschlagen."), c.cause));
         }},
        {"words from outside in English",
         [](const FailureCauseCase& c) {
             return std::make_exception_ptr(std::runtime_error(c.written(false).toStdString()));
         }},
        {"words in the interface language",
         [](const FailureCauseCase& c) {
             return std::make_exception_ptr(std::runtime_error(c.written(true).toStdString()));
         }},
    };
    return carriers;
}

} // namespace qm::test
