// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <map>

// The two blocks the agent itself writes around outside text: a tool's
// result, and what listen mode has captured. Their contents pass the one
// defuser, so they end only at their own closing tag. Pure.
namespace qm::UntrustedBlocks {

// <untrusted_tool_result name="…">, the bracketed call line with the
// arguments in name order, the result, </untrusted_tool_result>.
QString toolResultBlock(const QString& toolName, const std::map<QString, QString>& args, const QString& result);

// The live-audio reference: the transcript's last 3,000 characters inside
// <untrusted_live_audio source="…">.
QString liveAudioBlock(const QString& transcript, const QString& sourceLabel);

} // namespace qm::UntrustedBlocks
