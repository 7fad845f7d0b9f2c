// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/VideoMetadata.h"
#include "library/view/LabeledTextListModel.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

class WebLinkOpener;

// The card of what the link-download helper reported about a transcribed
// video: statistics, uploader and date, the description (three lines until
// expanded), tags and chapters. Only reads the record; its one action opens
// the video's page in the browser, and only for an http or https address.
// Main thread only.
class VideoMetadataPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the transcript detail")
    Q_PROPERTY(bool shown READ shown NOTIFY metadataChanged)
    Q_PROPERTY(bool opensOriginal READ opensOriginal NOTIFY metadataChanged)
    Q_PROPERTY(LabeledTextListModel* stats READ stats CONSTANT)
    Q_PROPERTY(QString uploader READ uploader NOTIFY metadataChanged)
    Q_PROPERTY(QString uploadDate READ uploadDate NOTIFY metadataChanged)
    Q_PROPERTY(QString description READ description NOTIFY metadataChanged)
    Q_PROPERTY(bool descriptionExpanded READ descriptionExpanded NOTIFY descriptionExpandedChanged)
    Q_PROPERTY(LabeledTextListModel* tags READ tags CONSTANT)
    Q_PROPERTY(QString moreTagsText READ moreTagsText NOTIFY textsChanged)
    Q_PROPERTY(LabeledTextListModel* chapters READ chapters CONSTANT)
    Q_PROPERTY(QString descriptionToggleTitle READ descriptionToggleTitle NOTIFY textsChanged)

public:
    static constexpr int shownTags = 20;

    VideoMetadataPanelModel(WebLinkOpener& opener, QObject* parent = nullptr);

    // A different record shows with its description collapsed; none hides the card.
    void setMetadata(std::optional<VideoMetadata> metadata);

    bool shown() const { return m_metadata.has_value(); }
    // The page address, when it is an http or https address with a host.
    std::optional<QUrl> originalLink() const;
    bool opensOriginal() const { return originalLink().has_value(); }
    Q_INVOKABLE void openOriginal();

    LabeledTextListModel* stats() { return &m_stats; }
    QString uploader() const;
    // Shown after the uploader only; empty without a date.
    QString uploadDate() const;
    // Trimmed at both ends; empty hides the section.
    QString description() const;
    bool descriptionExpanded() const { return m_descriptionExpanded; }
    Q_INVOKABLE void toggleDescription();

    // "#" and the tag, for the first twenty tags.
    LabeledTextListModel* tags() { return &m_tags; }
    // "+%d more" beyond the twenty; empty otherwise.
    QString moreTagsText() const;
    // Start time and title of each chapter.
    LabeledTextListModel* chapters() { return &m_chapters; }

    QString descriptionToggleTitle() const;

signals:
    void metadataChanged();
    void descriptionExpandedChanged();
    void textsChanged();

private:
    void rebuildLists();

    WebLinkOpener& m_opener;
    std::optional<VideoMetadata> m_metadata;
    bool m_descriptionExpanded = false;
    LabeledTextListModel m_stats{this};
    LabeledTextListModel m_tags{this};
    LabeledTextListModel m_chapters{this};
};

} // namespace qm
