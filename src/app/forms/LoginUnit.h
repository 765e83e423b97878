#pragma once

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

// "操作员登录": a borderless modal dialog; after OK it holds the operator's name.
class TLoginForm : public QDialog
{
    Q_OBJECT

public:
    explicit TLoginForm(QWidget* parent = nullptr);

    // Shows the dialog; the operator who logged in, nothing when it was cancelled.
    std::optional<QString> ask();
    QString operatorName() const { return m_operator; }

    void FormShow(); // fills the operator list, clears the password
    // Until the shop's database is open the dialog can be seen but takes no login: the name
    // list is empty and only "取消" works. Open by default.
    void setShopOpen(bool open);
    void onConfirm();

Q_SIGNALS:
    void shown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_operatorName;
    QLineEdit* m_password;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
    QString m_operator;
    bool m_shopOpen = true;
};
