// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/ReadAloudControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Records "readAloud.speak(<text>|<hint>)" and "readAloud.stop".
class FakeReadAloudControl final : public ReadAloudControl, public CallRecorder {
public:
    explicit FakeReadAloudControl(std::shared_ptr<QStringList> journal = {}) : CallRecorder("readAloud", journal) {}
    void speak(const QString& text, const std::optional<QString>& languageHint) override
    {
        // A missing hint and an empty one give the same entry, "speak(Hi|)"; with the hint "en" it
        // is "speak(Hi|en)". Filling both places in one `arg` call keeps a "%2" inside the text
        // from being replaced.
        record(QStringLiteral("speak(%1|%2)").arg(text, languageHint.value_or(QString())));
    }
    void stop() override { record(QStringLiteral("stop")); }
};

} // namespace qm::test
