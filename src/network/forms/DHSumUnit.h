#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;

// "输入调货数量": the quantity to take from each picked branch, 1 unless changed.
class TDHSumForm : public QDialog
{
    Q_OBJECT

public:
    explicit TDHSumForm(QWidget* parent = nullptr);

    // The quantity, or nothing when closed without "确定".
    std::optional<int> run();
    void onConfirm();

private:
    QLineEdit* m_quantityField;
    int m_quantity = 1;
};
