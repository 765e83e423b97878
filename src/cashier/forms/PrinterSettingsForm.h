#pragma once

#include <QDialog>

class QComboBox;
class QSqlDatabase;

// "打印机设置": the receipt printer of this till (a device file, a network printer
// "host:9100" or a file; kept in retail-pos.ini) and the receipt kind (parameter 5), with
// "测试打印" and "测试钱箱" to check them before a customer waits; and the customer display's
// port and command set (switched on by parameter 15), also in retail-pos.ini.
class PrinterSettingsForm : public QDialog
{
    Q_OBJECT

public:
    explicit PrinterSettingsForm(QWidget* parent = nullptr);

    void onTestPrint();
    void onTestDrawer();
    void onSave();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    QString device() const;

    QComboBox* m_device;
    QComboBox* m_kind;
    QComboBox* m_displayPort;     // the customer display's serial port
    QComboBox* m_displayCommands; // and its command set
};
