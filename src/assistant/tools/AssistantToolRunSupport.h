// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/tools/AssistantToolServices.h"
#include "base/CancellationError.h"
#include "base/MainThreadWait.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <exception>
#include <optional>
#include <stop_token>
#include <type_traits>

namespace qm {

class Clock;
class UserDefaults;

// What the tool runs share: they run on the agent's worker and reach the
// application's main-thread objects through `onMain`.
namespace AssistantToolRunSupport {

// Runs `work` on the main thread and hands back its result or its failure.
// An application going away ends the run as cancelled.
template <typename Work>
auto onMain(Work work) -> decltype(work())
{
    using Result = decltype(work());
    std::exception_ptr failure;
    bool ran = false;
    if constexpr (std::is_void_v<Result>) {
        runOnMainThreadAndWait([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            ran = true;
        });
        if (failure)
            std::rethrow_exception(failure);
        if (!ran)
            throw CancellationError();
    } else {
        std::optional<Result> result;
        runOnMainThreadAndWait([&] {
            try {
                result.emplace(work());
            } catch (...) {
                failure = std::current_exception();
            }
            ran = true;
        });
        if (failure)
            std::rethrow_exception(failure);
        if (!ran || !result)
            throw CancellationError();
        return std::move(*result);
    }
}

// The path with a leading "~" (the user's home) or "~name" (that user's home,
// when the system knows the user) replaced; anything else unchanged.
QString expandTilde(const QString& path);

// The link when it parses with a scheme that begins with "http" (as written),
// else none.
std::optional<QUrl> httpLink(const std::optional<QString>& text);

// A base-10 integer with an optional leading "+" or "-" and digits only, or
// `fallback` when the text is absent or not such a number (or too large).
int integerArgument(const std::optional<QString>& text, int fallback);

// The first `count` user-visible characters of `text` (all of it when shorter;
// none for a count below one).
QString leadingCharacters(const QString& text, int count);
// The last `count` user-visible characters of `text`.
QString trailingCharacters(const QString& text, int count);
// The number of user-visible characters.
int characterCount(const QString& text);

Clock& clockOf(const AssistantToolServices& services);
UserDefaults& defaultsOf(const AssistantToolServices& services);

// Sleeps `duration` on the services' clock; throws CancellationError when
// the token stops first.
void pause(const AssistantToolServices& services, std::chrono::milliseconds duration, std::stop_token token);

} // namespace AssistantToolRunSupport

} // namespace qm
