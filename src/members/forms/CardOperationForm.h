#pragma once

#include "members/forms/MemberFormKit.h"

class QFormLayout;
class QLineEdit;
class QPushButton;

// The layout of the small windows that change one card: the card's values read-only at
// the top, what the person types below, "确定" and "取消". Each showing takes the member
// window's current card; a change that went through is announced with cardChanged.
class CardOperationForm : public MemberFormKit::Window
{
    Q_OBJECT

public:
    CardOperationForm(QWidget* parent, const char* objectName, const QString& caption);

    void setCard(const CurrentCard& card) { m_card = card; }
    const CurrentCard& card() const { return m_card; }
    virtual void onConfirm() = 0;

Q_SIGNALS:
    void cardChanged(const QString& cardNo);

protected:
    QLineEdit* addShown(const char* name, const char* caption);
    QLineEdit* addTyped(const char* name, const char* caption, const QString& text = {});
    void addRow(const char* caption, QWidget* field);
    // Closes and announces the change.
    void done(const QString& cardNo);

    CurrentCard m_card;
    QFormLayout* m_form;
    QPushButton* m_confirmButton;
    QPushButton* m_cancelButton;
};
