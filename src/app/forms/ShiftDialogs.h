#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;
struct Shift;

// What the leaving cashier counted in the drawer and leaves in it for the next shift.
struct ShiftCount
{
    double counted = 0;
    double floatLeft = 0;
};

// "交班点钞": the cash counted in the drawer (blind: the expected figure comes after) and,
// optionally, the float left for the next shift.
class ShiftCountDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ShiftCountDialog(QWidget* parent = nullptr);
    static std::optional<ShiftCount> ask(QWidget* parent);

    std::optional<ShiftCount> result() const { return m_result; }
    void onConfirm();

private:
    QLineEdit* m_counted;
    QLineEdit* m_floatLeft;
    std::optional<ShiftCount> m_result;
};

// "交班报表": the closed shift's report, with "打印" on the receipt printer.
class ShiftReportDialog : public QDialog
{
    Q_OBJECT

public:
    ShiftReportDialog(const Shift& shift, QWidget* parent = nullptr);
    static void present(const Shift& shift, QWidget* parent);
};
