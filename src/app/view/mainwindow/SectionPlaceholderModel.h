// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

// What a section shows while its own view is not part of the build: the
// section's symbol, title and subtitle. The texts are English keys, looked up
// at every read so they follow the interface language. Also the content of the
// home section's notice while the assistant is off. Main thread only.
class SectionPlaceholderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the section registry")
    Q_PROPERTY(QString symbol READ symbol CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY textsChanged)

public:
    SectionPlaceholderModel(QString symbol, QString titleKey, QString subtitleKey, QObject* parent = nullptr);

    QString symbol() const { return m_symbol; }
    QString title() const;
    QString subtitle() const;

signals:
    void textsChanged();

private:
    QString m_symbol;
    QString m_titleKey;
    QString m_subtitleKey;
};

} // namespace qm
