#pragma once

#include <QDialog>
#include <optional>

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

    QLabel* methodLabel() const { return m_method; } // "现金支付：" …
    QLineEdit* dueEdit() const { return m_due; }
    QLineEdit* paidEdit() const { return m_paid; }
    QLineEdit* amountEdit() const { return m_input; }

    // Shows the dialog; the amount typed, or nothing when cancelled.
    std::optional<double> askAmount(const QString& method, const QString& due, const QString& paid,
                                    const QString& proposed);

protected:
    void showEvent(QShowEvent* event) override; // FormShow

private:
    void onConfirm();

    QLabel* m_method;
    QLineEdit* m_due;
    QLineEdit* m_paid;
    QLineEdit* m_input;
    double m_amount = 0;
};
