#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// The amount dialog of the payment methods: amount due and already paid (red, read-only),
// the method label and the amount typed. Enter or "确定" takes a number; anything else is
// refused with a message naming it.
class TSYZFForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSYZFForm(QWidget* parent = nullptr);

    QLabel* Label3() const { return m_method; } // "现金支付：" …
    QLineEdit* Edit1() const { return m_due; }
    QLineEdit* Edit2() const { return m_paid; }
    QLineEdit* Edit3() const { return m_input; }

    // Shows the dialog; true when confirmed with a number in Edit3.
    bool askAmount(const QString& method, const QString& due, const QString& paid, const QString& proposed);

protected:
    void showEvent(QShowEvent* event) override; // FormShow

private:
    void Button1Click();

    QLabel* m_method;
    QLineEdit* m_due;
    QLineEdit* m_paid;
    QLineEdit* m_input;
};
