// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

class MainWindowModel;

// The banner that announces a saved transcript while the user works elsewhere:
// shown while the window's `readyResultID` is set, named after the library's
// item with that id when the library still holds it. It stands above the
// library's undo toast while one is pending. Main thread only.
class ReadyBannerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the section registry")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(int bottomInset READ bottomInset NOTIFY changed)
    Q_PROPERTY(bool undoPending READ undoPending NOTIFY changed)

public:
    // Distances of the banner from the window's bottom edge.
    static constexpr int insetAboveUndoToast = 92;
    static constexpr int inset = 18;

    explicit ReadyBannerModel(MainWindowModel& window, QObject* parent = nullptr);

    bool shown() const;
    // The announced transcript's source name; none when the library no longer
    // holds it or it has no name.
    std::optional<QString> sourceName() const;
    QString message() const;
    int bottomInset() const;
    // The library holds the undo record of a deletion (its toast is on screen).
    bool undoPending() const;

    // Opens the library on the announced transcript and clears the banner.
    Q_INVOKABLE void openReadyResult();
    // Clears the banner; the section and the library stay as they are.
    Q_INVOKABLE void dismissReadyResult();

signals:
    void changed();

private:
    MainWindowModel& m_window;
};

} // namespace qm
