// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <chrono>
#include <stop_token>

namespace qm::DocumentExtractor {

// Where the converter finds its one outside tool, and how long it may run.
struct ConverterTools {
    QString wordReader = QStringLiteral("/usr/bin/antiword");
    std::chrono::milliseconds timeLimit = std::chrono::seconds(120);
};

// The plain text of rich text (rtf, rtfd), web pages (html, htm, xhtml,
// webarchive), Word XML (wordml) and legacy Word files (doc, through antiword
// under a deadline). Throws `extractionFailed` for a tool that cannot start,
// runs out of time or fails, and for a document that gives no text ("…
// produced empty output for " + file name); `readFailed`, `corrupt` and
// `tooLarge` for files it cannot read; CancellationError when `token` stops.
QString convertWithTextutil(const QString& path, std::stop_token token = {}, const ConverterTools& tools = {});

// The Word XML paragraph rule: every paragraph's runs, breaks and tabs, one
// paragraph a line. Read streaming (no tree), within the converted-text
// length limit (`tooLarge`); CancellationError when `token` stops.
QString wordXmlToText(const QByteArray& xml, const QString& name, std::stop_token token = {});

} // namespace qm::DocumentExtractor
