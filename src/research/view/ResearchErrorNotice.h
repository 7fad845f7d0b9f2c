// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

// One error message of the research workspace as its notice shows it: a
// short plain message as it is; a long, multi-line or technical one behind a
// fixed headline, with the whole message under "Details". Nothing in the
// message is rewritten or cut. Main thread.
class ResearchErrorNotice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(bool needsDetails READ needsDetails NOTIFY messageChanged)
    Q_PROPERTY(QString headline READ headline NOTIFY headlineChanged)

public:
    explicit ResearchErrorNotice(QObject* parent = nullptr);

    QString message() const { return m_message; }
    void setMessage(const QString& message);
    bool needsDetails() const { return needsDetails(m_message); }
    QString headline() const { return headline(m_message); }

    // A line that names a file and then its problem, a message over 400
    // characters, one with a line break, or one holding a technical marker.
    static bool needsDetails(const QString& message);
    // Whether a line of the message has the shape "name.ext: reason".
    static bool hasFileNameLine(const QString& message);
    // The message itself, or the import or the generic headline.
    static QString headline(const QString& message);

signals:
    void messageChanged();
    void headlineChanged();

private:
    QString m_message;
};

} // namespace qm
