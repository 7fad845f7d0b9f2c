// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/http/HttpResponse.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The reply of the user's deep-research service, read into what the
// deep_research tool hands back. The reply is outside input: it is read with
// no assumption about its shape.
namespace qm::DeepResearchTool {

// The cited Markdown report of a successful reply with its list of sources;
// fails with ComputerToolError `message` "DeepSearch returned no report."
// when the reply holds none or was cut short.
QString reportOf(const HttpResponse& response);

// What a failed reply says went wrong: the service's error message or
// detail, else "HTTP <status>".
QString errorDetail(const HttpResponse& response);

// A source's line of the report's list, none for an unused source or one
// without a url.
std::optional<QString> deepResearchSourceLine(const QJsonObject& source);

} // namespace qm::DeepResearchTool
