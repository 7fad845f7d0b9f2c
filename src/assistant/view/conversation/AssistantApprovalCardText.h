// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantToolProposal.h"

#include <QString>

namespace qm {

// What the approval card shows for the pending proposal. With technical names
// hidden an agent action reads "Allow <label>?" over a plain risk notice; in
// both modes the card then names exactly what the action applies to, as the
// app resolved it from the checked arguments, so nothing is approved unseen.
struct AssistantApprovalCardText {
    enum class Tone { success, danger, information };
    // What a Listen Mode session started now would capture, as its settings
    // choose; the card of a start says it.
    struct ListenSources {
        bool microphone = false;
        bool system = true;
    };

    QString title;
    QString detail;     // the risk notice, or the proposal's own detail
    QString targetText; // one line per target, "(overwrites)" after a file that is replaced; may be empty
    bool canApprove = true;
    QString symbol; // the icon's name in the kit
    Tone tone = Tone::information;

    static AssistantApprovalCardText of(const AssistantToolProposal& proposal, bool showModelNames);
    static AssistantApprovalCardText of(const AssistantToolProposal& proposal, bool showModelNames,
                                        ListenSources listen);
};

} // namespace qm
