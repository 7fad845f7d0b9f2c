// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/http/HttpError.h"

namespace qm::MediaDownloader {

// A link download that passed its overall limit: the server sent too little,
// too slowly, for it to finish in time, so it was stopped. A time-out like any
// other for those that judge HttpError kinds; the user is told that the
// download was too slow, not that the address may be wrong.
class LinkTooSlowError : public HttpError {
public:
    LinkTooSlowError();
    // The message shown to users, in the interface language.
    static QString userMessage();
};

} // namespace qm::MediaDownloader
