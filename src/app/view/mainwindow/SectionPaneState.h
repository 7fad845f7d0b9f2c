// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OptionalIdText.h"
#include "library/HistoryItem.h"

#include <QObject>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

// What the sections' panes keep on the window, so that it outlasts a pane
// while another section shows: the live transcript block's expansion and its
// clear confirmation, and the subtitles pane's open transcript, the one it
// asks to delete and the one whose dubbing sheet is shown. The window model
// owns it; the views read it as the window's `panes`. Main thread only.
class SectionPaneState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main window model")
    Q_PROPERTY(bool isLiveTranscriptExpanded READ isLiveTranscriptExpanded WRITE setIsLiveTranscriptExpanded
                   NOTIFY isLiveTranscriptExpandedChanged)
    Q_PROPERTY(bool confirmClearLiveTranscript READ confirmClearLiveTranscript WRITE setConfirmClearLiveTranscript
                   NOTIFY confirmClearLiveTranscriptChanged)
    Q_PROPERTY(QString subtitleDeleteTarget READ subtitleDeleteTargetForView NOTIFY subtitleDeleteTargetChanged)
    Q_PROPERTY(QString subtitleItemID READ subtitleItemIDForView NOTIFY subtitleItemIDChanged)
    Q_PROPERTY(QString subtitleDubbingItem READ subtitleDubbingItemForView NOTIFY subtitleDubbingItemChanged)

public:
    using QObject::QObject;

    // The live transcript block of the panes is expanded.
    bool isLiveTranscriptExpanded() const { return m_isLiveTranscriptExpanded; }
    void setIsLiveTranscriptExpanded(bool value);
    // The panes ask before clearing the live transcript.
    bool confirmClearLiveTranscript() const { return m_confirmClearLiveTranscript; }
    void setConfirmClearLiveTranscript(bool value);
    // The transcript the subtitles pane asks to delete.
    const std::optional<HistoryItem>& subtitleDeleteTarget() const { return m_subtitleDeleteTarget; }
    QString subtitleDeleteTargetForView() const { return itemIDText(m_subtitleDeleteTarget); }
    void setSubtitleDeleteTarget(const std::optional<HistoryItem>& value);
    // The transcript open in the subtitles editor.
    const std::optional<QUuid>& subtitleItemID() const { return m_subtitleItemID; }
    QString subtitleItemIDForView() const { return optionalIdText(m_subtitleItemID); }
    void setSubtitleItemID(const std::optional<QUuid>& value);
    // The transcript whose dubbing sheet is shown.
    const std::optional<HistoryItem>& subtitleDubbingItem() const { return m_subtitleDubbingItem; }
    QString subtitleDubbingItemForView() const { return itemIDText(m_subtitleDubbingItem); }
    void setSubtitleDubbingItem(const std::optional<HistoryItem>& value);

signals:
    void isLiveTranscriptExpandedChanged();
    void confirmClearLiveTranscriptChanged();
    void subtitleDeleteTargetChanged();
    void subtitleItemIDChanged();
    void subtitleDubbingItemChanged();

private:
    static QString itemIDText(const std::optional<HistoryItem>& item);

    bool m_isLiveTranscriptExpanded = false;
    bool m_confirmClearLiveTranscript = false;
    std::optional<HistoryItem> m_subtitleDeleteTarget;
    std::optional<QUuid> m_subtitleItemID;
    std::optional<HistoryItem> m_subtitleDubbingItem;
};

} // namespace qm
