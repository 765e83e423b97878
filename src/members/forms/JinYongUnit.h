#pragma once

#include "members/forms/CardOperationForm.h"

class QComboBox;

// "磁卡禁用": the chosen reason becomes the card's state.
class TJinYongForm : public CardOperationForm
{
    Q_OBJECT

public:
    explicit TJinYongForm(QWidget* parent = nullptr);

    void FormShow() override;
    void Button1Click() override;

private:
    QLineEdit* m_Edit1;
    QLineEdit* m_Edit2;
    QLineEdit* m_Edit3;
    QComboBox* m_ComboBox1;
};
