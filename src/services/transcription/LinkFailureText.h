// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
// address. Any thread.
QString linkFailureText(const std::exception_ptr& error, const QString& description);

} // namespace qm
