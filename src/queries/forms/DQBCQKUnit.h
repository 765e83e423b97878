#pragma once

#include <QWidget>

class ShiftReportView;

// "当前班次情况": the report of the shift running at this till, up to the moment it is shown.
class TDQBCQKForm : public QWidget
{
    Q_OBJECT

public:
    explicit TDQBCQKForm(QWidget* parent = nullptr);

    void FormShow(); // the report afresh
    QString reportText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ShiftReportView* m_report;
};
