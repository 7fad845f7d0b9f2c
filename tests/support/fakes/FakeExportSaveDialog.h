// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/ExportSaveDialog.h"

#include <QDir>

namespace qm::test {

// A save dialog the test answers: it keeps the last request and its answer.
// `chooseIn` confirms the proposed name in a folder; `cancel` closes it.
class FakeExportSaveDialog final : public ExportSaveDialog {
public:
    void ask(const Request& request, Answer answer) override
    {
        ++asked;
        last = request;
        m_answer = std::move(answer);
    }
    bool isOpen() const { return static_cast<bool>(m_answer); }
    void choose(const QString& path) { std::exchange(m_answer, nullptr)(path); }
    void chooseIn(const QString& folder) { choose(QDir(folder).filePath(last.proposedName)); }
    void cancel() { std::exchange(m_answer, nullptr)(std::nullopt); }

    int asked = 0;
    Request last;

private:
    Answer m_answer;
};

} // namespace qm::test
