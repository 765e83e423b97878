#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;

// The unit-price dialog "零售（修改单价）": Enter or "确定" takes the typed price; a text that is
// not a number is refused with a message and the dialog stays open.
class TGengGaiDJForm : public QDialog
{
    Q_OBJECT

public:
    explicit TGengGaiDJForm(QWidget* parent = nullptr);

    QLineEdit* priceEdit() const { return m_price; }
    // Shows the dialog with the current price text; the new price, or nothing when
    // cancelled.
    std::optional<double> askPrice(const QString& currentPrice);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onConfirm();

    QLineEdit* m_price;
    double m_newPrice = 0; // NewPrice
};
