// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkErrorKey.h"

#include "link/QMLinkError.h"

namespace qm {

// Stored exceptions are rethrown so that the catch clauses can sort them by type; a null pointer
// or an unmatched type ends in the fallback or false, and the rethrown exception does not escape.
QString linkErrorKey(std::exception_ptr error, const char* fallback)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const LinkTextError& known) {
        return known.key();
    } catch (...) {
    }
    return QString::fromUtf8(fallback);
}

bool isLinkError(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const QMLinkError&) {
        return true;
    } catch (...) {
    }
    return false;
}

} // namespace qm
