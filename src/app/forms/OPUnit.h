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

    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_Edit1; // 姓名
    QLineEdit* m_Edit2; // 备注
    QLineEdit* m_Edit3; // 密码
    QLineEdit* m_Edit4; // 核对密码
    QPushButton* m_Button1;
    QPushButton* m_Button2;
    Saver m_saver;
};
