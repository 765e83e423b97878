#pragma once

#include <QDialog>

class QDateEdit;

// "数据清理": receipts made before the chosen day removed with their lines.
class TShuJuQLForm : public QDialog
{
    Q_OBJECT

public:
    explicit TShuJuQLForm(QWidget* parent = nullptr);

    QDateEdit* cutoffDate() const { return m_date; }

    void onStartCleanup(); // 开始清理
    void onQuit();         // 退出

private:
    QDateEdit* m_date;
};
