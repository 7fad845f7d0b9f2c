// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPoint>
#include <QString>

#include <optional>

class QDBusMessage;

namespace qm {

// Where the text caret of the focused application is, through AT-SPI: the
// accessibility bus tells which object took the focus last, and that object's
// text interface where its caret is (else its component where it stands).
// Nothing is known where assistive technologies are off or the application
// does not take part. Main thread; each question waits at most 150 ms.
class AtSpiCaretLocator final : public QObject {
    Q_OBJECT

public:
    explicit AtSpiCaretLocator(QObject* parent = nullptr);
    ~AtSpiCaretLocator() override;

    // The caret's bottom-left corner in screen coordinates (top left origin):
    // the caret's own box, else 6 px inside the focused element's bottom-left
    // corner; none when neither is known.
    std::optional<QPoint> focusedCaret();

private slots:
    void stateChanged(const QDBusMessage& message);

private:
    bool connectToBus();
    std::optional<QRect> extents(const QString& interface, const QString& method, const QVariantList& arguments) const;

    bool m_tried = false;
    bool m_connected = false;
    QString m_connectionName;
    QString m_focusedService;
    QString m_focusedPath;
};

} // namespace qm
