// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace qm {

// What the read-aloud router asks of areas that are not part of this build
// yet: the voice reference recorded for cloning, the adaptive setup's
// hardware scan and installed models, and the product-health record of
// failed operations. Each area wires itself in by overriding its calls; the
// defaults answer as if nothing were there. Main thread.
class ReadAloudHooks {
public:
    struct SynthesisReference {
        QString audioPath;
        std::optional<QString> text;
    };

    virtual ~ReadAloudHooks() = default;

    // The stored reference recording, when cloning is allowed and one exists.
    virtual std::optional<SynthesisReference> synthesisReference(bool cloningAllowed);
    // Whether the adaptive setup has scanned this computer's hardware yet.
    virtual bool hasHardwareSnapshot();
    // Runs the adaptive setup's hardware scan; `done` follows on the main thread.
    virtual void scanHardware(std::function<void()> done);
    // Whether the last scan verified the installed models and found the local voice.
    virtual bool localVoiceInstalledAtLastScan();
    // Records a failed operation of the speech context with its short code
    // ("engineFailed"). Never called for a cancellation.
    virtual void reportOperationFailure(const QString& code);

    // Hooks that answer as if nothing were there.
    static ReadAloudHooks& none();
};

} // namespace qm
