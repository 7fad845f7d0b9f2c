// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/view/DubbingViewModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace qm {

class FileManager;

// What a view that presents the dubbing sheet creates in its QML: `open` with
// a file (a library item's audio) or none makes a fresh screen over the one
// dubbing service, as each opening of the sheet starts afresh; `close` drops
// it. The service keeps its work between openings. Main thread.
class DubbingSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DubbingViewModel* viewModel READ viewModel NOTIFY viewModelChanged)
    // False where no dubbing service was made (a view shown on its own): the
    // entry that opens the sheet stays hidden.
    Q_PROPERTY(bool available READ available CONSTANT)

public:
    explicit DubbingSheetModel(QObject* parent = nullptr);
    ~DubbingSheetModel() override;

    DubbingViewModel* viewModel() const { return m_viewModel.get(); }
    bool available() const;

    // An empty path opens the sheet without a file; nothing without a service.
    // The language, when known (a library item's), is the dubbing's source.
    Q_INVOKABLE void open(const QString& path = {}, const QString& language = {});
    Q_INVOKABLE void close();

    // The application's test of known audio and video extensions (the media
    // lists of the services area); set once at start-up.
    static void setMediaExtensionTest(std::function<bool(const QString&)> test);
    // The application's file dialog for the sheet's file (the desktop's own
    // where the platform offers it, else Qt's, translated); set once at
    // start-up. Without one the pick button opens nothing.
    static void setMediaFileChooser(std::function<void(std::function<void(const QUrl&)> chosen)> chooser);

signals:
    void viewModelChanged();

private:
    std::unique_ptr<FileManager> m_files;
    std::unique_ptr<DubbingViewModel> m_viewModel;
};

} // namespace qm
