// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchPasteEditor.h"

#include "research/store/ResearchSourceIntake.h"
#include "research/store/ResearchStore.h"

namespace qm {

// Holds the title and text of a pasted source and passes both to the store's intake on saving.
// Each setter ignores an unchanged value, and otherwise also signals that the confirm state may
// differ.
void ResearchPasteEditor::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit fieldsChanged();
    emit canConfirmChanged();
}

void ResearchPasteEditor::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit fieldsChanged();
    emit canConfirmChanged();
}

bool ResearchPasteEditor::fieldsAllowConfirm() const
{
    // Trimmed for this test only; save() passes the spaces on.
    return !m_title.trimmed().isEmpty() && !m_text.trimmed().isEmpty();
}

void ResearchPasteEditor::save(Saved saved)
{
    store().intake().addPastedSource(m_title, m_text, std::move(saved));
}

} // namespace qm
