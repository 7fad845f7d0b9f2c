// SPDX-License-Identifier: GPL-3.0-or-later
// The local speech server's replies: the model-list probe, the health check,
// a failed work reply's detail and a transcription body, read as the client
// and the sidecar manager read them. The first byte picks the HTTP status;
// the rest is the body, within the readers' own body cap.

#include "platform/http/HttpResponse.h"
#include "speech/server/SpeechServerReplies.h"

#include <array>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using qm::SpeechServerReplies;
    if (size < 1 || qint64(size - 1) > SpeechServerReplies::maxBodyBytes)
        return 0;
    static constexpr std::array<int, 6> statuses{200, 404, 500, 0, 302, 422};
    qm::HttpResponse response;
    response.status = statuses[data[0] % statuses.size()];
    response.body = QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    SpeechServerReplies::readProbe(response);
    try {
        SpeechServerReplies::readHealth(response);
    } catch (const std::exception&) {
        // Not a health answer: the manager counts the server as not ready.
    }
    try {
        SpeechServerReplies::checkWorkReply(response);
        SpeechServerReplies::transcriptText(response.body);
        SpeechServerReplies::speechAudio(response.body);
    } catch (const std::exception&) {
        // A failed work reply: its message goes to the user.
    }
    return 0;
}
