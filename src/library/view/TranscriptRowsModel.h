// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistorySegment.h"

#include <QAbstractListModel>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <vector>

namespace qm {

// The rows of a transcript as the detail lists them: one per timed segment
// (with its clock, speaker line and whether playback stands in it), or one per
// line of an item without segments. Each row carries its find hits as rich
// text, built only for rows that have hits. Rows change their hits and their
// playback shading in place, so a view keeps its delegates. Main thread only.
class TranscriptRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the transcript detail")

public:
    enum Role {
        AnchorRole = Qt::UserRole + 1,
        TextRole,
        RichTextRole,
        ClockRole,
        SpeakerRole,
        ShowsSpeakerRole,
        SpeakerColorRole,
        ActiveRole,
        AccessibleLabelRole,
        AccessibleValueRole,
    };
    Q_ENUM(Role)

    explicit TranscriptRowsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Segment rows ("seg-i"), in stored order.
    void setSegments(const std::vector<HistorySegment>& segments);
    // Line rows ("para-i") of an item without segments.
    void setLines(const QStringList& lines);
    const QStringList& texts() const { return m_texts; }

    // The hits of `query` per row index, as counted; rows not listed have none.
    void setHits(const std::map<int, int>& hits, const QString& query);
    // The CSS colour hits are marked with.
    void setMarkColor(const QString& color);
    // Where playback stands; no segment is active while it is not available.
    void setPlaybackPosition(bool available, double seconds);

    // Start of segment row `row` in seconds; none for a line row or a row out of range.
    std::optional<double> startOf(int row) const;

    // The interface language changed: the texts looked up per row are read again.
    void retranslate();

private:
    struct Segment {
        double start = 0;
        double end = 0;
        std::optional<QString> speaker;
    };

    void reset(QStringList texts, std::vector<Segment> segments);
    bool isActive(int row) const;
    bool showsSpeaker(int row) const;
    QString richText(int row) const;
    void rowsChanged(const QList<int>& rows, const QList<int>& roles);

    QString m_anchorPrefix = QStringLiteral("seg-");
    QStringList m_texts;
    std::vector<Segment> m_segments; // empty for line rows
    std::map<int, int> m_hits;
    QString m_query;
    QString m_markColor = QStringLiteral("rgba(82,107,157,0.24)");
    bool m_playbackAvailable = false;
    double m_position = 0;
};

} // namespace qm
