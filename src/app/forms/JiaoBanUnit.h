#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

// "交接班": the next operator takes over, or the last one goes off duty. Writes nothing to
// the database; the main window follows its signals.
class TJiaoBanForm : public QDialog
{
    Q_OBJECT

public:
    explicit TJiaoBanForm(QWidget* parent = nullptr);

    void FormShow();
    void onTakeOver(); // 接班
    void onOffDuty();  // 下班
    void onCancel();   // 取消

    // Runs before the operator changes or goes off duty, with the next operator's name
    // (empty when going off duty): the leaving cashier closes the shift. False stops the
    // handover.
    using BeforeHandover = std::function<bool(const QString& nextOperator)>;
    void setBeforeHandover(BeforeHandover hook) { m_beforeHandover = std::move(hook); }

Q_SIGNALS:
    void takenOver(const QString& operatorName);
    void offDuty();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_operatorName;
    QLineEdit* m_password;
    QPushButton* m_takeOverButton;
    QPushButton* m_offDutyButton;
    QPushButton* m_cancelButton;
    BeforeHandover m_beforeHandover;
};
