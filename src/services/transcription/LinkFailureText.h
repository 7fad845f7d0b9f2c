// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"

#include <QString>

#include <exception>

namespace qm {

// What the user is told about a link that could not be downloaded or listed,
// in the interface language. A full disk and a redirect from the public
// internet onto this computer or the local network have texts written for
// users and are shown as they are; a host that resolves to nothing, a server
// that stopped sending and a download past its time limit read as their
// causes' sentences (FailureCause); any other failure is shown as
// `userFacingErrorMessage` of `description` with the plain advice to check the
// address. The cause comes with the text: the error's own, or the one the
// download helper's words in `description` name, read here where they enter.
// Any thread.
CausedFailure linkFailure(const std::exception_ptr& error, const QString& description);
// The text alone.
QString linkFailureText(const std::exception_ptr& error, const QString& description);

} // namespace qm
