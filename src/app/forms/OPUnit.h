#pragma once

#include "app/OperatorService.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

// "操作员": the operator editor. The caller hands in the row's values and a function that
// saves what was typed; "确定" closes only when that succeeds. The stored password is never
// shown: an empty password field keeps it.
class TOPForm : public QDialog
{
    Q_OBJECT

public:
    using Saver = std::function<QString(const OperatorService::OperatorEdit&)>; // error text or empty

    explicit TOPForm(QWidget* parent = nullptr);

    void setOperator(const QString& name, const QString& remark, bool nameLocked);
    void setSaver(Saver saver) { m_saver = std::move(saver); }
    OperatorService::OperatorEdit values() const;

    void onConfirm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_name;          // 姓名
    QLineEdit* m_remark;        // 备注
    QLineEdit* m_password;      // 密码
    QLineEdit* m_passwordAgain; // 核对密码
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
    Saver m_saver;
};
