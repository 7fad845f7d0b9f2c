// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantToolCall.h"
#include "assistant/tools/DeepResearchReply.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/HttpResponse.h"

#include <QJsonObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>

namespace qm {

// deep_research: hands a question to the user's own deep-research service
// ("deepsearch serve") in one POST and brings back its cited Markdown
// report. The service's key goes only to an https address or this computer,
// and no redirect is followed, so it never crosses the network in the clear
// or reaches a host the user did not configure; it is never logged.
namespace DeepResearchTool {

inline constexpr std::chrono::seconds requestLimit{1500};
inline constexpr qint64 replyLimit = 32LL * 1024 * 1024;

struct Dependencies {
    // "deepsearch.url" and "deepsearch.apiKey", read on every run.
    std::function<QString()> baseAddress;
    std::function<QString()> apiKey;
    // Performs one exchange keeping up to the limit of the body; throws
    // HttpError when it fails, CancellationError when the token stops. None:
    // deep research is not available to the assistant.
    std::function<HttpResponse(const HttpRequest&, std::stop_token)> transport;
};

// Blocks the calling worker until the report arrives or the run fails with
// ComputerToolError `message`.
QString runDeepResearch(const AssistantToolCall& call, const Dependencies& dependencies, std::stop_token token);

// The request for a base address, none when it is not an http(s) address.
std::optional<HttpRequest> researchRequest(const QString& base, const QString& apiKey, const QJsonObject& body);

} // namespace DeepResearchTool

} // namespace qm
