// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <stop_token>

namespace qm {

// Thrown when work ends because its stop token was triggered. It carries no user
// message: cancelled work is never reported as a failure to the user.
class CancellationError : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

// Ends the current work with CancellationError when a stop has been requested.
inline void throwIfCancelled(const std::stop_token& token)
{
    if (token.stop_requested())
        throw CancellationError();
}

// Whether `failure` is a CancellationError (false for no failure at all).
inline bool isCancellation(const std::exception_ptr& failure)
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace qm
