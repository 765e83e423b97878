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
    void Button1Click();

private:
    QLineEdit* m_Edit1;
    int m_quantity = 1;
};
