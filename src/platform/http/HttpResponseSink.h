// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace qm {

struct HttpResponse;

// Receives the final response of an exchange as it arrives: the head once, then
// the body piece by piece, in order. Returning false ends the exchange at once
// (HttpClient::send then returns with `endedBySink` set). An exception thrown
// here ends the exchange and leaves HttpClient::send unchanged.
class HttpResponseSink {
public:
    virtual ~HttpResponseSink() = default;

    virtual bool onResponse(const HttpResponse& response) = 0;
    virtual bool onData(const char* data, qsizetype size) = 0;
};

} // namespace qm
