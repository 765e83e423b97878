/*
 * The printer settings dialog edits this till's receipt printer device, the receipt kind, and the
 * customer display's port and command set. Every showing reloads the fields through load(), from
 * the found devices, LocalSettings and the database. The two test buttons send straight to the
 * device currently typed, before anything is saved. onSave writes the kind to the database and the
 * rest to LocalSettings, and it closes the dialog only when ErrorDisplay::run reports success.
 */
#include "cashier/forms/PrinterSettingsForm.h"

#include "cashier/CustomerDisplay.h"
#include "cashier/ReceiptPrinter.h"
#include "common/Clock.h"
#include "common/LocalSettings.h"
#include "common/PrinterPort.h"
#include "common/forms/ErrorDisplay.h"
#include "common/forms/MessageBox.h"
#include "common/forms/PrintRetry.h"
#include "data/OperationLog.h"
#include "data/Sql.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every button gets autoDefault set to false, so none becomes the button that Enter presses while
// typing in an editable combo box.
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

PrinterSettingsForm::PrinterSettingsForm(QWidget* parent)
    : QDialog(parent), m_device(new QComboBox(this)), m_kind(new QComboBox(this)),
      m_displayPort(new QComboBox(this)), m_displayCommands(new QComboBox(this))
{
    setObjectName(QStringLiteral("PrinterSettingsForm"));
    setWindowTitle(QStringLiteral("打印机设置"));
    m_device->setObjectName(QStringLiteral("PrinterDevice"));
    // The device box is editable because the tooltip allows a network "host:9100" or a plain file,
    // neither of which the device scan lists.
    m_device->setEditable(true);
    m_device->setToolTip(QStringLiteral("USB 或并口打印机的设备文件；网络打印机写作 主机:9100；也可以是一个文件"));
    m_kind->setObjectName(QStringLiteral("PrinterKind"));
    m_kind->addItems(ReceiptPrinter::kindTexts());
    m_displayPort->setObjectName(QStringLiteral("CustomerDisplayPort"));
    m_displayPort->setEditable(true);
    m_displayPort->addItems({QStringLiteral("com1"), QStringLiteral("com2"), QStringLiteral("com3"), QStringLiteral("com4")});
    m_displayPort->setToolTip(QStringLiteral("com1～com4 为本机的前几个串口，也可以直接写设备文件，如 /dev/ttyUSB0"));
    m_displayCommands->setObjectName(QStringLiteral("CustomerDisplayCommands"));
    m_displayCommands->addItems(DisplayCommands::names());

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("小票打印机："), m_device);
    form->addRow(QStringLiteral("小票类型："), m_kind);
    form->addRow(QStringLiteral("顾显串口："), m_displayPort);
    form->addRow(QStringLiteral("顾显指令："), m_displayCommands);
    auto* hint = new QLabel(QStringLiteral("pos58 等为小票打印机；“普通打印机”打印报表式小票。"), this);
    hint->setWordWrap(true);

    auto* testPrint = button(this, "PrinterTestPrint", QStringLiteral("测试打印"));
    auto* testDrawer = button(this, "PrinterTestDrawer", QStringLiteral("测试钱箱"));
    auto* ok = button(this, "PrinterOk", QStringLiteral("确定"));
    auto* cancel = button(this, "PrinterCancel", QStringLiteral("取消"));
    auto* tests = new QHBoxLayout;
    tests->addWidget(testPrint);
    tests->addWidget(testDrawer);
    tests->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addLayout(tests);
    layout->addLayout(buttons);

    connect(testPrint, &QPushButton::clicked, this, &PrinterSettingsForm::onTestPrint);
    connect(testDrawer, &QPushButton::clicked, this, &PrinterSettingsForm::onTestDrawer);
    connect(ok, &QPushButton::clicked, this, &PrinterSettingsForm::onSave);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PrinterSettingsForm::showEvent(QShowEvent* event)
{
    // load runs before the base showEvent, so the fields are filled before the dialog appears.
    // Reloading on every showing also drops edits left over from a cancelled visit.
    load();
    QDialog::showEvent(event);
}

void PrinterSettingsForm::load()
{
    // Clearing first keeps repeated showings from adding the found devices twice.
    m_device->clear();
    QStringList devices = PrinterPort::foundDevices();
    const QString current = LocalSettings::receiptPrinterDevice();
    // A saved device that the scan did not find is put first, so it stays selected instead of
    // vanishing from the list.
    if (!devices.contains(current))
        devices.prepend(current);
    m_device->addItems(devices);
    m_device->setCurrentText(current);
    const int kind = m_kind->findText(ReceiptPrinter::kindText(Sql::db()));
    // A kind text not in the list falls back to the first entry.
    m_kind->setCurrentIndex(kind < 0 ? 0 : kind);
    ErrorDisplay::run(this, [this] {
        const CustomerDisplay::Settings display = CustomerDisplay::readSettings(Sql::db());
        m_displayPort->setCurrentText(display.port);
        m_displayCommands->setCurrentText(DisplayCommands::name(display.commands));
    });
}

QString PrinterSettingsForm::device() const
{
    // Trimming keeps surrounding spaces out of both the test target and the saved value. The empty
    // check in onSave relies on it.
    return m_device->currentText().trimmed();
}

// The test goes to the device typed, before it is saved.
void PrinterSettingsForm::onTestPrint()
{
    // The receipt bytes are built once, outside the retry callback, so each retry from
    // PrintRetry::run sends the same bytes to the same target.
    const QByteArray bytes = ReceiptPrinter::testReceipt(Sql::db(), Clock::now());
    const QString target = device();
    if (PrintRetry::run(this, [&](QString* error) { return PrinterPort::send(target, bytes, error); }))
        MessageBox::info(this, QStringLiteral("测试小票已送到打印机：%1").arg(target));
}

void PrinterSettingsForm::onTestDrawer()
{
    const QString target = device();
    // The drawer opening is logged only after a send reports success.
    if (PrintRetry::run(this, [&](QString* error) { return PrinterPort::send(target, PrinterPort::drawerKick(), error); }))
        ErrorDisplay::run(this, [] { OperationLog::drawerOpened(Sql::db(), QStringLiteral("测试钱箱")); });
}

void PrinterSettingsForm::onSave()
{
    // An empty device is refused before anything is written, so the kind is not saved without a
    // printer either.
    if (device().isEmpty()) {
        MessageBox::info(this, QStringLiteral("请填写小票打印机"));
        return;
    }
    // All four writes run in one ErrorDisplay::run call, and its result decides whether the dialog
    // closes. On failure the dialog stays open with the fields as typed.
    const bool saved = ErrorDisplay::run(this, [this] {
        ReceiptPrinter::setKindText(Sql::db(), m_kind->currentText());
        LocalSettings::setValue(QStringLiteral("devices/receiptPrinter"), device());
        LocalSettings::setValue(QStringLiteral("devices/customerDisplay"), m_displayPort->currentText().trimmed());
        LocalSettings::setValue(QStringLiteral("devices/customerDisplayCommands"), m_displayCommands->currentText());
    });
    if (saved)
        accept();
}
