// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/VideoFormat.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace qm {

// The choice of what to save from a probed link: the video formats in one
// section, sound only in another, each row with its title, subtitle, symbol
// and estimated size. It only reports the pick or the cancel; the presenting
// view closes the sheet. Main thread.
class DownloadOptionsSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the view that presents the sheet")
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString videoSectionName READ videoSectionName CONSTANT)
    Q_PROPERTY(QString soundSectionName READ soundSectionName CONSTANT)
    Q_PROPERTY(QVariantList videoRows READ videoRows CONSTANT)
    Q_PROPERTY(QVariantList soundRows READ soundRows CONSTANT)
    Q_PROPERTY(QString noVideoNote READ noVideoNote CONSTANT)

public:
    using PickCallback = std::function<void(const MediaDownloader::VideoFormat&)>;

    DownloadOptionsSheetModel(QString title, QList<MediaDownloader::VideoFormat> formats, PickCallback onPick,
                              std::function<void()> onCancel, QObject* parent = nullptr);

    // The video's title; empty for none.
    QString subtitle() const { return m_title; }
    // Translated first, then upper-cased.
    QString videoSectionName() const;
    QString soundSectionName() const;
    // Each row: id, title, subtitle (empty for none), symbol, size ("" for none).
    QVariantList videoRows() const;
    QVariantList soundRows() const;
    // Shown when no video row exists; empty otherwise.
    QString noVideoNote() const;

    // The row with the format id.
    Q_INVOKABLE void pick(const QString& id);
    Q_INVOKABLE void cancel();

    static bool isVideoRow(const MediaDownloader::VideoFormat& format);
    static QString displayTitle(const MediaDownloader::VideoFormat& format);

private:
    QVariantList rows(bool video) const;

    QString m_title;
    QList<MediaDownloader::VideoFormat> m_formats;
    PickCallback m_onPick;
    std::function<void()> m_onCancel;
};

} // namespace qm
