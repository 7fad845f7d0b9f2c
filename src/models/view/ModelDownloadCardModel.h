// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/view/ModelDownloadCardList.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class FileManager;
class ModelDownloadCenter;
class UserDefaults;

// The activity center's model download cards: one card per running download
// of the download centre, in its order, each telling what is downloaded, how
// far it is, with Cancel (when the download can stop) and a button that shows
// where the model is saved. While model names are hidden (the default) a card
// names the model's role and a fixed note instead of the downloader's own;
// developer details add the destination path. Follows the centre and the two
// settings. Main thread.
class ModelDownloadCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the activity center")
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(ModelDownloadCardList* cards READ cards CONSTANT)

public:
    // Every object passed in outlives the model.
    ModelDownloadCardModel(ModelDownloadCenter& center, UserDefaults& defaults, FileManager& files,
                           QObject* parent = nullptr);

    bool shown() const { return m_cards.rowCount() > 0; }
    ModelDownloadCardList* cards() { return &m_cards; }

    // Runs the cancel action of the download with this id, when it has one.
    Q_INVOKABLE void cancel(const QString& id);
    // Shows the download's destination in the file manager, or the folder
    // that will hold it while it does not exist yet.
    Q_INVOKABLE void reveal(const QString& id);

signals:
    void shownChanged();
    void textsChanged();

private:
    void refresh();

    ModelDownloadCenter& m_center;
    UserDefaults& m_defaults;
    FileManager& m_files;
    ModelDownloadCardList m_cards{this};
};

} // namespace qm
