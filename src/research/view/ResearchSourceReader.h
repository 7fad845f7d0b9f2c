// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchSource.h"
#include "research/view/ResearchModal.h"
#include "research/view/ResearchSourceTextChunks.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace qm {

class ResearchStore;

// The source reader's state: one source read in full, its header, finding
// text, going to a chapter or page, and saving the selected range with a
// note as a passage of the selected research. The selection is a UTF-16
// range of the whole text. A range the reader sets itself is asked to be
// shown (and focused); one the researcher makes in the text only comes back.
// Main thread.
class ResearchSourceReader : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the research workspace for its sheet")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool showsDisplayName READ showsDisplayName CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString byline READ byline CONSTANT)
    Q_PROPERTY(QString locator READ locator NOTIFY selectionChanged)
    Q_PROPERTY(bool hasOriginal READ hasOriginal CONSTANT)
    Q_PROPERTY(QString findTerm READ findTerm WRITE setFindTerm NOTIFY findChanged)
    Q_PROPERTY(bool found READ found NOTIFY findChanged)
    Q_PROPERTY(QVariantList sectionItems READ sectionItems CONSTANT)
    Q_PROPERTY(QStringList extractionNotes READ extractionNotes CONSTANT)
    Q_PROPERTY(ResearchSourceTextChunks* chunks READ chunks CONSTANT)
    Q_PROPERTY(qint64 selectionStart READ selectionStart NOTIFY selectionChanged)
    Q_PROPERTY(qint64 selectionEnd READ selectionEnd NOTIFY selectionChanged)
    Q_PROPERTY(QString manualNote READ manualNote WRITE setManualNote NOTIFY noteChanged)
    Q_PROPERTY(bool saved READ saved NOTIFY selectionChanged)
    Q_PROPERTY(bool showsSavingBlock READ showsSavingBlock NOTIFY storeChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY storeChanged)

public:
    using Range = ResearchModal::Range;
    // Opens the source's verified original.
    using OriginalOpener = std::function<void(const QUuid& sourceID)>;

    ResearchSourceReader(ResearchStore& store, ResearchSource source, std::optional<Range> initialSelection,
                         OriginalOpener openOriginal, QObject* parent = nullptr);

    const ResearchSource& source() const { return m_source; }
    QString title() const;
    bool showsDisplayName() const { return title() != m_source.displayName; }
    QString displayName() const { return m_source.displayName; }
    QString byline() const;
    QString locator() const;
    bool hasOriginal() const { return m_source.originalRelativePath.has_value(); }
    QString findTerm() const { return m_findTerm; }
    void setFindTerm(const QString& term);
    bool found() const { return m_found; }
    // One {label, start, length} per section, in order.
    QVariantList sectionItems() const;
    QStringList extractionNotes() const;
    ResearchSourceTextChunks* chunks() { return &m_chunks; }
    Range selection() const { return m_selection; }
    qint64 selectionStart() const { return m_selection.location; }
    qint64 selectionEnd() const { return m_selection.location + m_selection.length; }
    QString manualNote() const { return m_manualNote; }
    void setManualNote(const QString& note);
    bool saved() const { return m_saved; }
    bool showsSavingBlock() const;
    bool canSave() const;
    QString errorMessage() const;

    // The sheet is up: shows the initial range, or the top of the text.
    Q_INVOKABLE void appear();
    // A range the reader sets: applied when it lies in the text, then shown.
    void setSelection(Range range, bool focus = true);
    // The researcher's own selection in the text, from `anchor` to `active`.
    Q_INVOKABLE void selectFromText(qint64 anchor, qint64 active);
    Q_INVOKABLE void selectAll();
    // The selected text on the clipboard.
    Q_INVOKABLE void copySelection() const;
    Q_INVOKABLE void findNext();
    Q_INVOKABLE void goToSection(int index);
    Q_INVOKABLE void saveSelectedPassage();
    Q_INVOKABLE void openOriginal();
    Q_INVOKABLE void done() { emit closeRequested(); }

    static constexpr auto unsavedRangeMessage = "The selected range could not be saved. Select readable source text.";

signals:
    void selectionChanged();
    void findChanged();
    void noteChanged();
    void storeChanged();
    void canSaveChanged();
    // Bring the selection into view; with `focus`, the text takes the keyboard.
    void revealRequested(bool focus);
    void closeRequested();

private:
    bool isInText(Range range) const;
    void applySelection(Range range);
    void savePassage(Range range, const QString& note);

    QPointer<ResearchStore> m_store;
    ResearchSource m_source;
    std::optional<Range> m_initialSelection;
    OriginalOpener m_openOriginal;
    ResearchSourceTextChunks m_chunks;
    Range m_selection;
    QString m_findTerm;
    bool m_found = true;
    QString m_manualNote;
    bool m_saved = false;
};

} // namespace qm
