#pragma once

#include <QDialog>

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
    void Button2Click(); // 接班
    void Button3Click(); // 下班
    void Button4Click(); // 取消

Q_SIGNALS:
    void takenOver(const QString& operatorName);
    void offDuty();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_ComboBox1;
    QLineEdit* m_Edit1;
    QPushButton* m_Button2;
    QPushButton* m_Button3;
    QPushButton* m_Button4;
};
