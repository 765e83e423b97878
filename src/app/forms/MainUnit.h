#pragma once

#include "app/AccessRights.h"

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
    // After login: the birthday reminder (true: show TShengRiTXForm) and the low-stock
    // query (true: show TKuCunCXForm). Empty until their windows exist.
    void setLoginChecks(Check birthdays, Check lowStock);
    void setLowStockCheck(Check lowStock) { m_lowStock = std::move(lowStock); }
    // "连接网络": connect to or disconnect from the server. Empty until it exists.
    void setNetworkToggle(std::function<void()> toggle) { m_networkToggle = std::move(toggle); }

    void FormShow();                          // login, then logIn(); a cancelled login closes
    void logIn(const QString& name);          // the steps after a successful login
    void changeOperator(const QString& name); // shift handover: operator and rights only
    void ApplyRights(const QString& name);

    const AccessRights& rights() const { return m_rights; }
    QMenu* systemMenu() const { return m_PopupMenu1; }
    static QString weekdayText(const QDate& date);

Q_SIGNALS:
    void rightsApplied(const AccessRights& rights);
    void closed(); // the program ends

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void buildMenu();
    QPushButton* addButton(const char* name, const char* caption, int tag, bool enabled);
    QAction* addEntry(QMenu* menu, const char* name, const char* caption, int tag, bool visible);
    void showWindow(const QString& className);
    void execWindow(const QString& className);
    void showHandover();
    void setOperatorLabel(const QString& name);
    QList<QAction*> taggedEntries() const;
    QList<QPushButton*> taggedButtons() const;

    QString m_home;
    WindowRegistry* m_registry = nullptr;
    TLoginForm* m_login = nullptr;
    LoginPrompt m_prompt;
    Check m_birthdays;
    Check m_lowStock;
    std::function<void()> m_networkToggle;
    AccessRights m_rights;
    bool m_started = false;
    bool m_closed = false;

    QLabel* m_Label2;
    QLabel* m_Label3;
    QLabel* m_Label4;
    QLabel* m_Label6;
    QLabel* m_Label8;
    QList<QPushButton*> m_buttons;
    QMenu* m_PopupMenu1;
};
