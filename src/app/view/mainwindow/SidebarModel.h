// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "QuillmarshNav.h"
#include "SectionActivity.h"

#include <QHash>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

class AppearanceMenuModel;
class ApplicationPackage;
class MainWindowModel;
class SidebarRowsModel;

// The main window's sidebar: the brand block's texts, the eight navigation
// rows with their marks and accessibility texts, the footer's two menus, and
// the questions about the work behind each section. Every row is computed
// again whenever an input changes: the selected section, the state of the
// controllers behind the sections, the assistant switch and the interface
// language. Lives as long as the window model. Main thread only.
class SidebarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main window's model")
    Q_MOC_INCLUDE("AppearanceMenuModel.h")
    Q_MOC_INCLUDE("SidebarRowsModel.h")
    Q_PROPERTY(qm::SidebarRowsModel* rows READ rows CONSTANT)
    Q_PROPERTY(qm::AppearanceMenuModel* menus READ menus CONSTANT)
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY textsChanged)
    Q_PROPERTY(int runningActivityCount READ runningActivityCount NOTIFY activityChanged)
    Q_PROPERTY(bool activityNeedsAttention READ activityNeedsAttention NOTIFY activityChanged)

public:
    // The version shown is the package's short version string.
    SidebarModel(MainWindowModel& window, const ApplicationPackage& package, QObject* parent = nullptr);
    ~SidebarModel() override;

    SidebarRowsModel* rows() const { return m_rows; }
    AppearanceMenuModel* menus() const { return m_menus; }

    // "Version" and the package's short version, "0.8" when it has none.
    QString versionLine() const;

    // Whether work of the section runs now, read from the controllers at the call.
    Q_INVOKABLE bool isSectionActive(qm::QuillmarshNavs::Value nav) const;
    int runningActivityCount() const;
    bool activityNeedsAttention() const;

    // A row's press: selects its section.
    Q_INVOKABLE void select(qm::QuillmarshNavs::Value nav);

    // Where a row sits in the window, as the view last laid it out. Logged on
    // the debug level whenever it changes, so that a script driving the
    // application on a virtual display (scripts/person-path) clicks the row
    // wherever the window puts the sidebar.
    Q_INVOKABLE void notePlacement(const QString& rowName, const QRectF& rectInWindow);
    std::optional<QRectF> placement(const QString& rowName) const;

signals:
    void textsChanged();
    void activityChanged();

private:
    void observeInputs();
    void refresh();
    bool assistantEnabled() const;

    MainWindowModel& m_window;
    QString m_version;
    SidebarRowsModel* m_rows = nullptr;
    AppearanceMenuModel* m_menus = nullptr;
    SectionActivity m_activity;
    QHash<QString, QRectF> m_placements;
};

} // namespace qm
