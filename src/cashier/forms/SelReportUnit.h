#pragma once

#include <QDialog>

class QComboBox;

// "选择报表": the report to design; the single entry is "收银票据".
class TSelReportForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSelReportForm(QWidget* parent = nullptr);

    QComboBox* reportList() const { return m_list; }
    QString selectedReport() const;

    // The main window's "报表设计": the choice, then the designer on <shop home>/bill.fr3.
    // exec() alone does the same: confirming "收银票据" opens the designer, and exec()
    // returns when the designer is closed.
    static void designReports(QWidget* parent);

    void done(int result) override;
    static QString receiptReport() { return QStringLiteral("收银票据"); }

private:
    QComboBox* m_list;
};
