// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/view/ResearchEditorSheet.h"

namespace qm {

// "Paste a text source": a title and a text, handed to the store as typed.
class ResearchPasteEditor : public ResearchEditorSheet {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the research workspace for its sheet")
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY fieldsChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY fieldsChanged)

public:
    using ResearchEditorSheet::ResearchEditorSheet;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString text() const { return m_text; }
    void setText(const QString& text);

signals:
    void fieldsChanged();

protected:
    bool fieldsAllowConfirm() const override;
    void save(Saved saved) override;

private:
    QString m_title;
    QString m_text;
};

} // namespace qm
