// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/HealthSheets.h"

#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/WindowStartupTask.h"
#include "app/view/mainwindow/SectionRegistry.h"
#include "health/view/BetaNoticeSheetModel.h"
#include "health/view/HealthViewModule.h"
#include "platform/UserDefaults.h"

#include <QPointer>

namespace qm {

void registerHealthSheets(MainWindowModel& window)
{
    window.sections()->registerSheet(
        SectionRegistry::Sheet::betaNotice,
        {[](MainWindowModel& owner, QObject* parent) -> QObject* {
             auto* notice = new BetaNoticeSheetModel(owner.environment().requiredDefaults(), parent);
             QObject::connect(notice, &BetaNoticeSheetModel::dismissRequested, &owner,
                              [owner = QPointer<MainWindowModel>(&owner)] {
                                  if (owner)
                                      owner->startupTask()->setShowBetaNotice(false);
                              });
             return notice;
         },
         HealthViewModule::view("BetaNoticeSheet.qml")});
}

} // namespace qm
