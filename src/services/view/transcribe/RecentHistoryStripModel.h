// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/SettingKey.h"
#include "services/view/transcribe/RecentResultsListModel.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace qm {

struct HistoryItem;
class HistoryStore;
class SettingsWatch;
class UserDefaults;

// The strip of the newest library results: at most five rows, or a one-line
// pill while collapsed ("ui.recentHistoryCollapsed", kept across launches).
// It knows nothing of navigation: opening a row or the whole library is asked
// of its owner through `openRequested` and `showAllRequested`. Main thread.
class RecentHistoryStripModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the pane that shows the strip")
    Q_PROPERTY(RecentResultsListModel* rows READ rows CONSTANT)
    Q_PROPERTY(bool collapsed READ collapsed WRITE setCollapsed NOTIFY collapsedChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY itemsChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY itemsChanged)
    Q_PROPERTY(QString pillCount READ pillCount NOTIFY itemsChanged)
    Q_PROPERTY(QString pillTitle READ pillTitle NOTIFY textsChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY textsChanged)
    Q_PROPERTY(QString openAllTitle READ openAllTitle NOTIFY textsChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY textsChanged)
    Q_PROPERTY(QString expandHelp READ expandHelp NOTIFY textsChanged)
    Q_PROPERTY(QString collapseHelp READ collapseHelp NOTIFY textsChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY textsChanged)
    Q_PROPERTY(QString accessibleState READ accessibleState NOTIFY collapsedChanged)
    Q_PROPERTY(QString actionsHelp READ actionsHelp NOTIFY textsChanged)
    Q_PROPERTY(QString openTitle READ openTitle NOTIFY textsChanged)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY textsChanged)

public:
    static constexpr int maximumRows = 5;
    // The strip's own user default: whether it shows as the pill.
    static constexpr BoolSetting collapsedKey{"ui.recentHistoryCollapsed", false};
    using Now = std::function<QDateTime()>;

    // `now` none: the current time.
    RecentHistoryStripModel(HistoryStore& store, UserDefaults& defaults, Now now = {}, QObject* parent = nullptr);
    ~RecentHistoryStripModel() override;

    RecentResultsListModel* rows() { return &m_rows; }
    bool collapsed() const;
    void setCollapsed(bool collapsed);
    bool isEmpty() const { return m_rows.rows().isEmpty(); }
    // "12 items": every item of the library, not only the rows.
    QString countText() const;
    // "· 12" after the pill's title; empty for an empty library.
    QString pillCount() const;
    QString pillTitle() const;
    QString heading() const;
    QString openAllTitle() const;
    QString emptyText() const;
    QString expandHelp() const;
    QString collapseHelp() const;
    QString accessibleName() const;
    QString accessibleState() const;
    QString actionsHelp() const;
    QString openTitle() const;
    QString deleteTitle() const;

    // Asks the owner to open the row's item.
    Q_INVOKABLE void open(const QString& id);
    Q_INVOKABLE void showAll();
    // Moves the item to the Trash at once, with an undo named after it; a
    // refused deletion leaves the row (the store reports why).
    Q_INVOKABLE void deleteResult(const QString& id);
    // Rewrites the rows' relative times ("5 min. ago") for the current time;
    // the strip calls it on a timer while it is shown, so they keep advancing.
    Q_INVOKABLE void refreshTimes();

signals:
    void collapsedChanged();
    void itemsChanged();
    void textsChanged();
    void openRequested(const QUuid& id);
    void showAllRequested();

private:
    void refresh();
    RecentResultRow rowOf(const HistoryItem& item, const QDateTime& now) const;

    HistoryStore& m_store;
    UserDefaults& m_defaults;
    Now m_now;
    RecentResultsListModel m_rows{this};
    SettingsWatch* m_watch = nullptr;
};

} // namespace qm
