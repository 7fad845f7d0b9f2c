// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/view/FilesDockModel.h"
#include "translation/view/FilesPanelModel.h"
#include "translation/view/ModelDownloadController.h"
#include "translation/view/QuickTextPanelModel.h"
#include "translation/view/TranslateWorkspaceEnvironment.h"
#include "translation/view/TranslationOptionsModel.h"
#include "translation/view/TranslationReviewModel.h"
#include "core/PlacementLog.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The translation section: its two modes (quick text, files), the drop of
// files anywhere over it, the files mode's option sheets and the review, and
// the parts it is made of: the quick text panel, the files panel and dock,
// and the translation options. The mode is a stored setting; the draft of
// the next file job lives in the job controller. Main thread only.
class TranslateViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the translate section")
    Q_PROPERTY(bool filesMode READ filesMode NOTIFY settingsChanged)
    Q_PROPERTY(bool isDropTargeted READ isDropTargeted WRITE setDropTargeted NOTIFY viewStateChanged)
    Q_PROPERTY(bool showModelDownload READ showModelDownload WRITE setShowModelDownload NOTIFY viewStateChanged)
    Q_PROPERTY(bool showAdvancedOptions READ showAdvancedOptions WRITE setShowAdvancedOptions NOTIFY viewStateChanged)
    Q_PROPERTY(bool showBookOptions READ showBookOptions WRITE setShowBookOptions NOTIFY viewStateChanged)
    Q_PROPERTY(bool forceRetranslate READ forceRetranslate WRITE setForceRetranslate NOTIFY viewStateChanged)
    Q_PROPERTY(bool canDownloadModels READ canDownloadModels CONSTANT)
    // The side-by-side review while it is open; null otherwise.
    Q_PROPERTY(TranslationReviewModel* review READ review NOTIFY viewStateChanged)
    Q_PROPERTY(FilesPanelModel* files READ files CONSTANT)
    Q_PROPERTY(FilesDockModel* dock READ dock CONSTANT)
    Q_PROPERTY(TranslationOptionsModel* options READ options CONSTANT)
    Q_PROPERTY(QuickTextPanelModel* quick READ quick CONSTANT)

public:
    explicit TranslateViewModel(TranslateWorkspaceEnvironment environment, QObject* parent = nullptr);

    bool filesMode() const;
    // "text" or "files"; any other text is stored as given and reads as text.
    Q_INVOKABLE void selectMode(const QString& raw);
    // Each local file or folder joins the draft once (by path) and the view
    // turns to files mode; web addresses and other non-file items are skipped.
    Q_INVOKABLE void addDroppedUrls(const QList<QUrl>& urls);
    // The view came on screen: the quick target is filled, the models are
    // listed and the chosen one is warmed up.
    Q_INVOKABLE void appear();
    bool isDropTargeted() const { return m_isDropTargeted; }
    void setDropTargeted(bool value);
    bool showModelDownload() const { return m_showModelDownload; }
    void setShowModelDownload(bool value);
    bool showAdvancedOptions() const { return m_showAdvancedOptions; }
    void setShowAdvancedOptions(bool value);
    bool showBookOptions() const { return m_showBookOptions; }
    void setShowBookOptions(bool value);
    bool forceRetranslate() const { return m_forceRetranslate; }
    void setForceRetranslate(bool value);
    FilesPanelModel* files() const { return m_files; }
    FilesDockModel* dock() const { return m_dock; }
    TranslationOptionsModel* options() const { return m_options; }
    QuickTextPanelModel* quick() const { return m_quick; }
    // Whether the model sheet can download (a language-model engine is there).
    bool canDownloadModels() const { return m_env.modelPulls != nullptr; }
    // The model sheet's controller, made for each showing of the sheet.
    Q_INVOKABLE ModelDownloadController* makeModelDownloadController();
    TranslationReviewModel* review() const { return m_review; }
    // "Review translation…": opens the review on the first file of the draft.
    Q_INVOKABLE void showReview();
    // The review asked to close: it goes at the next turn.
    Q_INVOKABLE void closeReview();
    // Where a part of the view sits in the window, for scripts that drive it.
    Q_INVOKABLE void notePlacement(const QString& part, const QRectF& rectInWindow) { m_placements.note(part, rectInWindow); }

signals:
    void settingsChanged();
    void viewStateChanged();

private:
    // The target quick text starts at when none is chosen yet.
    QString firstQuickTarget() const;
    void emitSettings();
    void setFlag(bool& flag, bool value);

    TranslateWorkspaceEnvironment m_env;
    TranslationJobController& m_jobs;
    UserDefaults& m_defaults;
    FilesPanelModel* m_files = nullptr;
    FilesDockModel* m_dock = nullptr;
    TranslationOptionsModel* m_options = nullptr;
    QuickTextPanelModel* m_quick = nullptr;

    bool m_isDropTargeted = false;
    bool m_showModelDownload = false;
    bool m_showAdvancedOptions = false;
    bool m_showBookOptions = false;
    bool m_forceRetranslate = false;
    TranslationReviewModel* m_review = nullptr;
    PlacementLog m_placements{QuillmarshLog::translate, QStringLiteral("Translate")};
};

} // namespace qm
