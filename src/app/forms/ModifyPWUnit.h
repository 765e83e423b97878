#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// "修改操作员密码": any operator's password, given the old one.
class TModifyPWForm : public QDialog
{
    Q_OBJECT

public:
    explicit TModifyPWForm(QWidget* parent = nullptr);

    void FormShow();
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_ComboBox1;
    QLineEdit* m_Edit1; // 旧密码
    QLineEdit* m_Edit2; // 新密码
    QLineEdit* m_Edit3; // 确认密码
    QPushButton* m_Button1;
    QPushButton* m_Button2;
};
