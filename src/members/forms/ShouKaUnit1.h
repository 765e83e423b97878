#pragma once

#include "members/forms/ShouKaUnit.h"

// "磁卡修改": edits holder, contact, discount, type, period and password of the member
// window's current card. Balance, fee, level, points and remark stay as they are.
class TShouKaForm1 : public TShouKaForm
{
    Q_OBJECT

public:
    explicit TShouKaForm1(QWidget* parent = nullptr);

    void setCardNo(const QString& cardNo) { m_editedCardNo = cardNo; }
    void FormShow() override;
    void onSave();
    void onCancel();

Q_SIGNALS:
    void cardChanged(const QString& cardNo);

private:
    QString m_editedCardNo;
};
