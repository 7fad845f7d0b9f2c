// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/JobSheetChoice.h"
#include "ui/RowListModel.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The entries of one picker of the job setup sheet, in the order shown. Main thread.
class JobSheetChoiceListModel : public RowListModel<JobSheetChoice> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the job setup sheet")

public:
    enum Role { ValueRole = Qt::UserRole + 1, TitleRole };

    explicit JobSheetChoiceListModel(QObject* parent = nullptr);

    // Resets the pickers only when the entries differ: the sheet refills on
    // every change of the setup (scan and install progress among them).
    void setChoices(const QList<JobSheetChoice>& choices);
    // The row holding `value`; -1 when none does.
    int indexOf(const QString& value) const;
    // The value of a row; empty outside the list.
    QString valueAt(int row) const;
    QString titleAt(int row) const;
};

} // namespace qm
