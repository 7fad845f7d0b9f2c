// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchBibliography.h"
#include "research/view/ResearchEditorSheet.h"

#include <QUuid>

namespace qm {

// "Edit source details": the four bibliographic fields of one source, saved
// as typed; none is required.
class ResearchMetadataEditor : public ResearchEditorSheet {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the research workspace for its sheet")
    Q_PROPERTY(QString sourceTitle READ sourceTitle WRITE setSourceTitle NOTIFY fieldsChanged)
    Q_PROPERTY(QString author READ author WRITE setAuthor NOTIFY fieldsChanged)
    Q_PROPERTY(QString publication READ publication WRITE setPublication NOTIFY fieldsChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY fieldsChanged)

public:
    // The bibliography is copied, so the caller's object need not outlive the editor and is not
    // changed by typing.
    ResearchMetadataEditor(ResearchStore& store, const QUuid& sourceID, const ResearchBibliography& bibliography,
                           QObject* parent = nullptr);

    QString sourceTitle() const { return m_bibliography.title; }
    // Passes the member itself, not a copy, because setField both compares and writes in place;
    // the other three setters work the same way.
    void setSourceTitle(const QString& value) { setField(m_bibliography.title, value); }
    QString author() const { return m_bibliography.author; }
    void setAuthor(const QString& value) { setField(m_bibliography.author, value); }
    QString publication() const { return m_bibliography.publication; }
    void setPublication(const QString& value) { setField(m_bibliography.publication, value); }
    QString language() const { return m_bibliography.language; }
    void setLanguage(const QString& value) { setField(m_bibliography.language, value); }

signals:
    // Shared by all four properties, so a change to one field makes bindings to the other three
    // read again too.
    void fieldsChanged();

protected:
    // True whatever the fields hold, so an empty title or author does not stop this check from
    // passing.
    bool fieldsAllowConfirm() const override { return true; }
    void save(Saved saved) override;

private:
    // `field` must refer to a member of m_bibliography, since that is what save sends.
    void setField(QString& field, const QString& value);

    QUuid m_sourceID;
    // The working copy behind every getter; edits stay here until save runs.
    ResearchBibliography m_bibliography;
};

} // namespace qm
