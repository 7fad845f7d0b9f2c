// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

class HistoryDetailViewModel;
class TranscriptTranslation;

// The detail's Translate menu and the inline card it opens: the six targets,
// the chosen one (`translateTo`, part of the detail's view state) and the
// card made for it. Another item, or the card's close button, removes the
// card. Main thread only.
class TranslateMenuModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built beside the transcript detail")
    // False when the build draws no card: the menu is not shown.
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(QVariantList targets READ targets CONSTANT)
    Q_PROPERTY(QString translateTo READ translateTo NOTIFY changed)
    Q_PROPERTY(QObject* card READ card NOTIFY changed)
    Q_PROPERTY(QUrl cardComponent READ cardComponent CONSTANT)

public:
    TranslateMenuModel(HistoryDetailViewModel& detail, TranscriptTranslation* translation, QObject* parent = nullptr);

    bool available() const;
    // One map per menu entry: "title" and "code", in the menu's order.
    QVariantList targets() const;
    const QString& translateTo() const { return m_translateTo; }
    QObject* card() const { return m_card; }
    QUrl cardComponent() const;

    // A Translate entry: shows the card for `code`, or points the card shown at it.
    Q_INVOKABLE void setTranslateTarget(const QString& code);
    // Removes the card and forgets the target.
    Q_INVOKABLE void dismiss();

signals:
    void changed();

private:
    void itemChanged();

    HistoryDetailViewModel& m_detail;
    TranscriptTranslation* m_translation = nullptr;
    QString m_translateTo;
    QPointer<QObject> m_card;
    std::optional<QString> m_itemId;
};

} // namespace qm
