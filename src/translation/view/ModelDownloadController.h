// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/view/OfferedModelsModel.h"
#include "llm/BuiltinModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class TranslationModelPulls;
class UserDefaults;

// The sheet "Add a translation model": the built-in models the engine admits
// on this computer, the one selected (first the stored built-in model), and
// the state of the process's one model download, which it starts, cancels
// and shows; a reopened sheet therefore shows a download still under way.
// Made for each showing of the sheet. Main thread only.
class ModelDownloadController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the translate view model for each showing of the sheet")
    Q_PROPERTY(bool isPulling READ isPulling NOTIFY changed)
    Q_PROPERTY(bool finished READ finished NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(bool showStatusCard READ showStatusCard NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY changed)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY changed)
    Q_PROPERTY(bool namesShown READ namesShown NOTIFY changed)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY changed)
    Q_PROPERTY(OfferedModelsModel* models READ models CONSTANT)

public:
    ModelDownloadController(TranslationModelPulls& pulls, UserDefaults& defaults, QObject* parent = nullptr);

    bool isPulling() const;
    bool finished() const;
    bool hasError() const;
    double fraction() const;
    bool showStatusCard() const;
    QString statusLine() const;
    QString percentText() const;
    QString errorText() const;
    QString subtitle() const;
    QString sizeText() const;
    QString primaryTitle() const;
    bool namesShown() const;
    QString selectedId() const;
    BuiltinModel selected() const { return m_selected; }
    OfferedModelsModel* models() const { return m_models; }

    // A row's title and second line, as names are shown or hidden.
    QString rowTitle(BuiltinModel model) const;
    QString rowText(BuiltinModel model) const;

    Q_INVOKABLE void select(const QString& modelId);
    Q_INVOKABLE void startDownload();
    Q_INVOKABLE void cancelDownload();
    // The primary button after a finished download: the selected model
    // becomes the one in use, it is warmed up and the sheet closes.
    Q_INVOKABLE void useSelectedModel();
    Q_INVOKABLE void close();

signals:
    void changed();
    void closeRequested();

private:
    void refreshRows();

    TranslationModelPulls& m_pulls;
    UserDefaults& m_defaults;
    OfferedModelsModel* m_models;
    BuiltinModel m_selected = BuiltinModel::gemma4E2B4Bit;
};

} // namespace qm
