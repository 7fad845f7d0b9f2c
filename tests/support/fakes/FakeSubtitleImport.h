// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/SubtitleImport.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Subtitle readers that answer with `srt` (the text and extension appended
// after a "|"), or with none to stand for a build without them.
class FakeSubtitleImport final : public SubtitleImport, public CallRecorder {
public:
    explicit FakeSubtitleImport(std::shared_ptr<QStringList> journal = {}) : CallRecorder("subtitleImport", journal) {}
    std::optional<QString> srt = QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\n");

    std::optional<QString> parse(const QString& text, const QString& extension) override
    {
        record(QStringLiteral("parse ") + extension);
        if (!srt)
            return std::nullopt;
        return *srt + text + u'|' + extension;
    }
};

} // namespace qm::test
