// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/view/DraftSourcesModel.h"
#include "translation/view/TargetChipsModel.h"
#include "translation/view/TranslationLanguageListModel.h"
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace qm {

class SourceFileChooser;
class TranslationJobController;

// The sources and languages of files mode: the chosen files and folders
// with their choose, remove and clear actions, the "From" menu and the
// output languages as chips and as the picker's grid. Everything it shows
// is the job controller's draft of the next job. Main thread only.
class FilesPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the translate view model")
    Q_PROPERTY(bool hasFiles READ hasFiles NOTIFY changed)
    Q_PROPERTY(QString countLine READ countLine NOTIFY changed)
    Q_PROPERTY(QString chooseTitle READ chooseTitle NOTIFY changed)
    Q_PROPERTY(QString sourceLanguageTitle READ sourceLanguageTitle NOTIFY changed)
    Q_PROPERTY(bool sourceIsAuto READ sourceIsAuto NOTIFY changed)
    Q_PROPERTY(bool hasTargets READ hasTargets NOTIFY changed)
    Q_PROPERTY(QString targetButtonTitle READ targetButtonTitle NOTIFY changed)
    Q_PROPERTY(QString pickerCountLine READ pickerCountLine NOTIFY changed)
    Q_PROPERTY(bool showTargetPicker READ showTargetPicker WRITE setShowTargetPicker NOTIFY changed)
    Q_PROPERTY(bool canChoose READ canChoose CONSTANT)
    Q_PROPERTY(DraftSourcesModel* sources READ sources CONSTANT)
    Q_PROPERTY(TargetChipsModel* targetChips READ targetChips CONSTANT)
    Q_PROPERTY(TranslationLanguageListModel* sourceLanguages READ sourceLanguages CONSTANT)
    Q_PROPERTY(TranslationLanguageListModel* pickerLanguages READ pickerLanguages CONSTANT)

public:
    FilesPanelModel(TranslationJobController& jobs, SourceFileChooser* chooser, QObject* parent = nullptr);

    // Appends each file or folder whose path is not listed yet, in order.
    void addFiles(const QList<QUrl>& files);
    Q_INVOKABLE void removeSource(const QString& path);
    Q_INVOKABLE void clearSources();
    // The open dialogs ("Files…", "Folder…"), filtered to what the document
    // reader takes; what the user confirms joins the draft.
    Q_INVOKABLE void chooseFiles();
    Q_INVOKABLE void chooseFolder();
    // "Documents (*.docx *.epub …)" and "All files (*)".
    QStringList nameFilters() const;

    Q_INVOKABLE void chooseSourceLanguage(const QString& code);
    Q_INVOKABLE void toggleTarget(const QString& code);
    Q_INVOKABLE void removeTarget(const QString& code);
    Q_INVOKABLE void clearTargets();

    bool hasFiles() const;
    QString countLine() const;
    QString chooseTitle() const;
    QString sourceLanguageTitle() const;
    bool sourceIsAuto() const;
    bool hasTargets() const;
    QString targetButtonTitle() const;
    QString pickerCountLine() const;
    bool showTargetPicker() const { return m_showTargetPicker; }
    void setShowTargetPicker(bool value);
    bool canChoose() const { return m_chooser != nullptr; }
    DraftSourcesModel* sources() const { return m_sources; }
    TargetChipsModel* targetChips() const { return m_targetChips; }
    TranslationLanguageListModel* sourceLanguages() const { return m_sourceLanguages; }
    TranslationLanguageListModel* pickerLanguages() const { return m_pickerLanguages; }

signals:
    void changed();

private:
    void sync();

    TranslationJobController& m_jobs;
    SourceFileChooser* m_chooser;
    DraftSourcesModel* m_sources;
    TargetChipsModel* m_targetChips;
    TranslationLanguageListModel* m_sourceLanguages;
    TranslationLanguageListModel* m_pickerLanguages;
    bool m_showTargetPicker = false;
};

} // namespace qm
