// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The rows of "Transcription Quality": one per Whisper-family model the
// transcription service offers, in its order, with the model's quality label,
// whether it is the one in use and whether "Use" may be pressed.
class WhisperQualityListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the Transcription pane")

public:
    enum Role { NameRole = Qt::UserRole + 1, LabelRole, CurrentRole, CanUseRole };

    using QAbstractListModel::QAbstractListModel;

    // The label of a model name by the first of its size words: "turbo",
    // "large", "medium", "small", "base", "tiny"; "Speech engine" without one.
    // An English text, shown as it is.
    static QString qualityLabel(const QString& modelName);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setModels(const QStringList& names, const QString& current, bool loading);

private:
    QStringList m_names;
    QString m_current;
    bool m_loading = false;
};

} // namespace qm
