// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/jobs/TranslationResultPlan.h"
#include "translation/view/TranslationReviewEnvironment.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace qm {

class ReviewRowsModel;
class TranslationJobController;
class TranslationOutputFolder;
struct TranslationReviewRead;
class UserDefaults;

// The side-by-side review of a translated document: the source and its
// translation read through the document extractor and lined up paragraph by
// paragraph, one paragraph re-translated at a time, a plain-text translation
// saved with a fresh ownership receipt, and a verified result moved to the
// Trash. Every read, save, hash and translation runs on a worker; a result is
// applied only while the files it was made for are still the ones shown.
// Main thread only.
class TranslationReviewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the translation workspace")
    Q_PROPERTY(ReviewRowsModel* rows READ rows CONSTANT)
    Q_PROPERTY(QString sourceName READ sourceName NOTIFY changed)
    Q_PROPERTY(QString translatedName READ translatedName NOTIFY changed)
    Q_PROPERTY(bool hasTranslated READ hasTranslated NOTIFY changed)
    Q_PROPERTY(bool isEditable READ isEditable NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isDirty READ isDirty NOTIFY changed)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY changed)
    Q_PROPERTY(bool paragraphCountsDiffer READ paragraphCountsDiffer NOTIFY changed)
    Q_PROPERTY(QString countsNotice READ countsNotice NOTIFY changed)
    Q_PROPERTY(QString targetLanguage READ targetLanguage NOTIFY changed)
    Q_PROPERTY(QString targetLine READ targetLine NOTIFY changed)
    Q_PROPERTY(QString retranslateToolTip READ retranslateToolTip NOTIFY changed)
    Q_PROPERTY(bool canRetranslate READ canRetranslate NOTIFY changed)
    Q_PROPERTY(int retranslatingRow READ retranslatingRowIndex NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
    Q_PROPERTY(QString deleteHelp READ deleteHelp NOTIFY changed)
    Q_PROPERTY(bool holdsOpen READ holdsOpen NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool showCloseConfirm READ showCloseConfirm NOTIFY changed)
    Q_PROPERTY(bool showDeleteConfirm READ showDeleteConfirm WRITE setShowDeleteConfirm NOTIFY changed)

public:
    TranslationReviewModel(TranslationReviewEnvironment environment, std::optional<QUrl> initialSource,
                           QObject* parent = nullptr);
    // Stops the reads and the re-translation still running.
    ~TranslationReviewModel() override;

    ReviewRowsModel* rows() const { return m_rows; }
    const QUrl& sourceURL() const { return m_sourceURL; }
    const QUrl& translatedURL() const { return m_translatedURL; }
    const QStringList& sourceParagraphs() const { return m_sourceParagraphs; }
    const QStringList& translatedParagraphs() const { return m_translatedParagraphs; }
    const std::optional<TranslationResultDeletion::Plan>& deletableResult() const { return m_deletableResult; }
    std::optional<QString> errorMessage() const { return m_error ? std::optional(m_error->message) : std::nullopt; }
    std::optional<int> retranslatingRow() const { return m_retranslatingRow; }
    QString sourceName() const;
    QString translatedName() const;
    bool hasTranslated() const { return !m_translatedURL.isEmpty(); }
    bool isEditable() const;
    bool isLoading() const { return m_sourceLoading || m_translatedLoading; }
    bool isDirty() const { return m_isDirty; }
    bool isSaving() const { return m_isSaving; }
    bool isDeletingResult() const { return m_isDeletingResult; }
    int rowCount() const;
    bool paragraphCountsDiffer() const;
    QString countsNotice() const;
    // Empty when the translated file is not in a "translate/<code>/" folder.
    QString targetLanguage() const { return m_targetLanguage.value_or(QString()); }
    QString targetLine() const;
    QString retranslateToolTip() const;
    // An editable translation whose language is known, and no row running.
    bool canRetranslate() const;
    int retranslatingRowIndex() const { return m_retranslatingRow.value_or(-1); }
    bool canSave() const;
    bool canDelete() const;
    QString deleteHelp() const;
    // The sheet may not be dismissed by the window while work would be lost.
    bool holdsOpen() const { return m_isDirty || m_isDeletingResult; }
    bool hasError() const { return m_error.has_value(); }
    // The error as the alert shows it: the review's own refusals always,
    // anything else only with model names shown.
    QString errorText() const;
    bool showCloseConfirm() const { return m_showCloseConfirm; }
    bool showDeleteConfirm() const { return m_showDeleteConfirm; }
    void setShowDeleteConfirm(bool show);

    // Each showing of the sheet: opens the initial source unless one is open.
    Q_INVOKABLE void appeared();
    void loadSource(const QUrl& url);
    void loadTranslated(const QUrl& url);
    Q_INVOKABLE void pickSource();
    Q_INVOKABLE void pickTranslated();
    Q_INVOKABLE void retranslateRow(int row);
    Q_INVOKABLE void saveChanges();
    Q_INVOKABLE void requestClose();
    Q_INVOKABLE void confirmDiscard();
    Q_INVOKABLE void cancelDiscard();
    Q_INVOKABLE void confirmDeletion();
    Q_INVOKABLE void dismissError();

signals:
    void changed();
    // The review asks its host to close the sheet.
    void closeRequested();

private:
    enum class Pick { none, source, translated };

    void publish();
    void guarded(std::function<void()> action);
    void chooseFile(Pick pick, const QString& message, const QString& startFolder);
    void takeChosen(const QUrl& url);
    // `openFolder`: also open an editable translation's folder, which its
    // save writes through.
    void readDocument(const QString& path, std::function<void(const TranslationReviewRead&)> done,
                      bool openFolder = false);
    void finishSourceRead(int serial, const TranslationReviewRead& read);
    void locateAfterSourceRead(int serial);
    void finishTranslatedRead(int serial, const QUrl& url, const TranslationReviewRead& read);
    void applyPlan(int serial, const QUrl& url, const QUrl& source,
                   const std::optional<TranslationResultDeletion::Plan>& plan);
    void finishRetranslation(int row, const QUrl& source, const QUrl& translated, const QString& text,
                             const std::optional<CausedFailure>& error);
    // `cause`: the failure's known cause, which the alert names.
    void setError(const QString& message, std::optional<FailureCause> cause = std::nullopt);
    QStringList nameFilters() const;

    TranslationReviewEnvironment m_env;
    TranslationJobController& m_jobs;
    UserDefaults& m_defaults;
    std::optional<QUrl> m_initialSource;
    ReviewRowsModel* m_rows = nullptr;
    std::stop_source m_stop;

    QUrl m_sourceURL;
    QUrl m_translatedURL;
    // The translation's folder as it was when read (none until then, or when
    // it could not be opened: m_translatedFolderFailure says why).
    std::shared_ptr<const TranslationOutputFolder> m_translatedFolder;
    CausedFailure m_translatedFolderFailure;
    QStringList m_sourceParagraphs;
    QStringList m_translatedParagraphs;
    std::optional<QString> m_targetLanguage;
    bool m_isDirty = false;
    bool m_sourceLoading = false;
    bool m_translatedLoading = false;
    bool m_isSaving = false;
    std::optional<int> m_retranslatingRow;
    std::optional<CausedFailure> m_error;
    bool m_showCloseConfirm = false;
    bool m_showDeleteConfirm = false;
    std::optional<TranslationResultDeletion::Plan> m_deletableResult;
    bool m_isDeletingResult = false;
    std::function<void()> m_pendingDiscardAction;
    Pick m_pick = Pick::none;
    // Each open of a side counts up; a read applies only while it is the latest.
    int m_sourceSerial = 0;
    int m_translatedSerial = 0;
};

} // namespace qm
