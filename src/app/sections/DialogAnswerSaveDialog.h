// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/tools/AnswerSaveDialog.h"

namespace qm {

class Appearance;

// The save dialog of an answer export as the desktop's file dialog (Qt's own
// where the platform offers none): application-modal, answering once when it
// closes. Main thread only.
class DialogAnswerSaveDialog final : public AnswerSaveDialog {
public:
    explicit DialogAnswerSaveDialog(const Appearance& appearance);
    void ask(const Request& request, Answer answer) override;

private:
    const Appearance& m_appearance;
};

} // namespace qm
