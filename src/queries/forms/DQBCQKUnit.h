#pragma once

#include <QWidget>

class QPlainTextEdit;

// "当前班次情况": the report of the shift running at this till, up to now.
class TDQBCQKForm : public QWidget
{
    Q_OBJECT

public:
    explicit TDQBCQKForm(QWidget* parent = nullptr);

    void FormShow(); // the report afresh
    void onPrint();  // 打印: on the receipt printer
    QString reportText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* m_text;
};
