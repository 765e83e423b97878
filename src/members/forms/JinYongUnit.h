#pragma once

#include "members/forms/CardOperationForm.h"

class QComboBox;
class QPushButton;

// "磁卡禁用": the chosen reason becomes the card's state.
class TJinYongForm : public CardOperationForm
{
    Q_OBJECT

public:
    explicit TJinYongForm(QWidget* parent = nullptr);

    void FormShow() override;
    void onConfirm() override;
    void onReinstate(); // back to "正常"
    QPushButton* reinstateButton() const { return m_reinstate; }

private:
    QLineEdit* m_cardNo;
    QLineEdit* m_holder;
    QLineEdit* m_balance;
    QComboBox* m_reason;
    QPushButton* m_reinstate;
};
