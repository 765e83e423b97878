#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TSYZFForm;

// The payment-methods dialog: cash, voucher, free of charge and bank card, each amount
// entered through the amount dialog when its box is ticked.
class TFuKuanFSForm : public QDialog
{
    Q_OBJECT

public:
    // amountDialog: the amount dialog to use; one of its own is made when null.
    explicit TFuKuanFSForm(TSYZFForm* amountDialog = nullptr, QWidget* parent = nullptr);

    // Shows the dialog for the amount due; true when confirmed with enough paid.
    bool askPayment(double saleTotal);
    // The four amounts: cash, voucher, free of charge, bank card.
    double amount(int method) const;
    TSYZFForm* amountDialog() const { return m_amountDialog; }

    QLabel* Label5() const { return m_label5; }
    QCheckBox* checkBox(int method) const { return m_boxes[method]; }
    QLineEdit* edit(int method) const { return m_edits[method]; }

    double PaidSum = 0;

protected:
    void showEvent(QShowEvent* event) override; // FormShow

private:
    void CheckBox1Click(int method);
    void Button1Click();
    double sum() const;

    TSYZFForm* m_amountDialog;
    double m_saleTotal = 0;
    QLabel* m_label5;
    QCheckBox* m_boxes[4];
    QLineEdit* m_edits[4];
    QLineEdit* m_change;
    QPushButton* m_ok;
};
