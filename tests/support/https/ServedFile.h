// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace qm::test {

// How HttpsTestServer::serveFile answers for one file. The defaults are a
// well-behaved server: 200 for the whole file, 206 with a correct Content-Range
// for "Range: bytes=N-", a declared length, an octet-stream type.
struct ServedFile {
    std::string data;
    std::string contentType = "application/octet-stream";

    // false: answer a ranged request with 200 and the whole file.
    bool honourRange = true;
    // Sent as Content-Range of a 206 in place of the correct one; an empty text
    // leaves the header out.
    std::optional<std::string> contentRange;
    // A 206 even without a Range header (the body is then the whole file).
    bool partialWithoutRange = false;
    // false: no Content-Length; the body ends when the connection closes.
    bool declareLength = true;
    // A Content-Length to declare in place of the real one.
    std::optional<std::size_t> declaredLength;
    // The connection breaks after this many body bytes.
    std::optional<std::size_t> cutAfter;
    // The server holds the response after this many body bytes until the test
    // releases it (HttpsTestServer::release) or the server stops.
    std::optional<std::size_t> holdAfter;
    // Body bytes are written in pieces of this size.
    std::size_t pieceSize = 64 * 1024;
};

} // namespace qm::test
