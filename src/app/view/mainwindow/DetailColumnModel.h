// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace qm {

class MainWindowModel;

// The detail column's own items around the section content: the read-aloud
// bar's place while text is read aloud, and the notice of a transcript the
// library could not save, shown in every section but the library until it is
// dismissed. Main thread only.
class DetailColumnModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the section registry")
    Q_PROPERTY(bool isHome READ isHome NOTIFY changed)
    Q_PROPERTY(bool showsReadAloudBar READ showsReadAloudBar NOTIFY changed)
    Q_PROPERTY(bool showsSaveError READ showsSaveError NOTIFY changed)
    Q_PROPERTY(QString saveErrorMessage READ saveErrorMessage NOTIFY changed)
    // --- parts the working sections provide: the home status strip and the read-aloud bar ---
    Q_PROPERTY(QUrl homeStatusStripComponent READ homeStatusStripComponent NOTIFY partsChanged)
    Q_PROPERTY(QObject* homeStatusStripViewModel READ homeStatusStripViewModel NOTIFY partsChanged)
    Q_PROPERTY(QUrl readAloudBarComponent READ readAloudBarComponent NOTIFY partsChanged)
    Q_PROPERTY(QObject* readAloudBarViewModel READ readAloudBarViewModel NOTIFY partsChanged)
    // --- end of the working sections' parts ---

public:
    explicit DetailColumnModel(MainWindowModel& window, QObject* parent = nullptr);

    bool isHome() const;
    bool showsReadAloudBar() const;
    bool showsSaveError() const;
    // The library's own message, shown as it is.
    QString saveErrorMessage() const;

    // Clears the library's save error; nothing is retried.
    Q_INVOKABLE void dismissSaveError();

    // --- parts the working sections provide ---
    // The home section's status strip (between its header row and the
    // assistant) and the read-aloud bar (below every section): a view model,
    // which this model then owns, and the QML file that shows it. Without
    // one, nothing is shown there.
    void setHomeStatusStrip(QObject* viewModel, const QUrl& component);
    void setReadAloudBar(QObject* viewModel, const QUrl& component);
    QUrl homeStatusStripComponent() const { return m_homeStatusStripComponent; }
    QObject* homeStatusStripViewModel() const { return m_homeStatusStripViewModel; }
    QUrl readAloudBarComponent() const { return m_readAloudBarComponent; }
    QObject* readAloudBarViewModel() const { return m_readAloudBarViewModel; }
    // --- end of the working sections' parts ---

signals:
    void changed();
    void partsChanged();

private:
    MainWindowModel& m_window;
    // --- parts the working sections provide ---
    void replacePart(QObject*& viewModelSlot, QUrl& componentSlot, QObject* viewModel, const QUrl& component);
    QUrl m_homeStatusStripComponent;
    QObject* m_homeStatusStripViewModel = nullptr;
    QUrl m_readAloudBarComponent;
    QObject* m_readAloudBarViewModel = nullptr;
    // --- end of the working sections' parts ---
};

} // namespace qm
