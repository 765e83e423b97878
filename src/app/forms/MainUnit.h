#pragma once

#include "app/AccessRights.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TLoginForm;
class WindowRegistry;

// The main window: the date, weekday, time, operator and network labels, nine buttons and
// the system menu. It asks for a login when first shown, applies the operator's rights,
// keeps Session in step with its operator and network labels, and leaves the dated copy
// of the database when it closes (which ends the program).
class TMainForm : public QWidget
{
    Q_OBJECT

public:
    // Returns the operator's name, or nothing when the login was cancelled.
    using LoginPrompt = std::function<std::optional<QString>()>;
    using Check = std::function<bool()>;

    explicit TMainForm(const QString& home, QWidget* parent = nullptr);

    void setRegistry(WindowRegistry* registry);
    void setLoginForm(TLoginForm* login) { m_login = login; }
    void setLoginPrompt(LoginPrompt prompt) { m_prompt = std::move(prompt); }
    // Runs before the login prompt: the first-run window of a new shop, set by the program.
    void setFirstRun(std::function<void(QWidget*)> firstRun) { m_firstRun = std::move(firstRun); }
    // After login: the birthday reminder (true: show TShengRiTXForm) and the low-stock
    // query (true: show TKuCunCXForm). Empty until their windows exist. They run once the
    // sale screen has been painted; loginChecksDone follows them.
    void setLoginChecks(Check birthdays, Check lowStock);
    void setLowStockCheck(Check lowStock) { m_lowStock = std::move(lowStock); }
    // "连接网络": connect to or disconnect from the server. Empty until it exists.
    void setNetworkToggle(std::function<void()> toggle) { m_networkToggle = std::move(toggle); }

    void FormShow();                          // login, then logIn(); a cancelled login closes
    void logIn(const QString& name);          // the steps after a successful login
    void changeOperator(const QString& name); // shift handover: operator and rights only
    void ApplyRights(const QString& name);
    void lockTill(); // "锁定系统": until the operator on duty or an administrator unlocks

    const AccessRights& rights() const { return m_rights; }
    QMenu* systemMenu() const { return m_systemMenu; }
    static QString weekdayText(const QDate& date);

    // Test seam: with opening off, a button or entry only names its window; every name
    // asked for is kept, so a test can check each one is in the start-up list.
    void setOpensWindows(bool open) { m_opensWindows = open; }
    QStringList requestedWindows() const { return m_requestedWindows; }

Q_SIGNALS:
    void rightsApplied(const AccessRights& rights);
    void closed(); // the program ends
    void loginChecksDone();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void buildMenu();
    void showClock(); // date, weekday and time, every second
    QPushButton* addButton(const char* name, const char* caption, int tag, bool enabled);
    QAction* addEntry(QMenu* menu, const char* name, const char* caption, int tag, bool visible);
    void showWindow(const QString& className);
    void execWindow(const QString& className);
    void showHandover();
    void runLoginChecks();
    void setOperatorLabel(const QString& name);
    QList<QAction*> taggedEntries() const;
    QList<QPushButton*> taggedButtons() const;

    QString m_home;
    WindowRegistry* m_registry = nullptr;
    TLoginForm* m_login = nullptr;
    LoginPrompt m_prompt;
    std::function<void(QWidget*)> m_firstRun;
    Check m_birthdays;
    Check m_lowStock;
    std::function<void()> m_networkToggle;
    AccessRights m_rights;
    bool m_started = false;
    bool m_closed = false;
    bool m_opensWindows = true;
    QStringList m_requestedWindows;

    QLabel* m_dateLabel;
    QLabel* m_weekdayLabel;
    QLabel* m_timeLabel;
    QLabel* m_operatorLabel;
    QLabel* m_networkLabel;
    QList<QPushButton*> m_buttons;
    QMenu* m_systemMenu;
};
