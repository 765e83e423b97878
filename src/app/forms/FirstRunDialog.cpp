/*
 * Shows the first-run form for a new shop and turns it into a FirstRunAnswers value. ask() runs
 * the dialog modally and reads the answers only when it was accepted. offer() runs only while
 * FirstRun::isNeeded() holds. It asks with the printer devices PrinterPort finds: a skip marks the
 * first run done, and finished answers go to FirstRun::apply through ErrorDisplay. "完成" closes the
 * dialog only when both password fields match, and an empty password needs a confirmation first.
 */
#include "app/forms/FirstRunDialog.h"

#include "common/PrinterPort.h"
#include "common/forms/ErrorDisplay.h"
#include "common/forms/MessageBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Builds a named line edit inside parent; secret fields echo as a password.
QLineEdit* field(QWidget* parent, const char* name, bool secret = false)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (secret)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

FirstRunDialog::FirstRunDialog(const QStringList& devices, QWidget* parent)
    : QDialog(parent), m_password(field(this, "FirstRunPassword", true)),
      m_confirmation(field(this, "FirstRunConfirmation", true)), m_name(field(this, "FirstRunShopName")),
      m_address(field(this, "FirstRunAddress")), m_telephone(field(this, "FirstRunTelephone")),
      m_device(new QComboBox(this)), m_kind(new QComboBox(this)),
      m_demo(new QRadioButton(QStringLiteral("放入演示商品、会员卡和员工"), this))
{
    setObjectName(QStringLiteral("FirstRunDialog"));
    setWindowTitle(QStringLiteral("新店设置"));
    m_device->setObjectName(QStringLiteral("FirstRunPrinter"));
    m_device->setEditable(true);
    m_device->addItems(devices);
    // The first device found is preselected; with none found the field shows /dev/usb/lp0. Because
    // the box is editable, a host:9100 address or a file path can also be typed.
    m_device->setCurrentText(devices.isEmpty() ? QStringLiteral("/dev/usb/lp0") : devices.first());
    m_device->setToolTip(QStringLiteral("USB 或并口打印机的设备文件，网络打印机写作 主机:9100，也可以是一个文件"));
    m_kind->setObjectName(QStringLiteral("FirstRunPrinterKind"));
    m_kind->addItems(FirstRun::printerKinds());
    auto* empty = new QRadioButton(QStringLiteral("空白开始"), this);
    empty->setObjectName(QStringLiteral("FirstRunEmpty"));
    // Both radio buttons share this dialog as parent, so they exclude each other; the empty start
    // is the default and m_demo reports the choice.
    empty->setChecked(true);
    m_demo->setObjectName(QStringLiteral("FirstRunDemo"));

    auto* intro = new QLabel(QStringLiteral("欢迎使用。请先完成本店的基本设置，以后也可以在“系统设置”中修改。"), this);
    intro->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("管理员密码："), m_password);
    form->addRow(QStringLiteral("再次输入密码："), m_confirmation);
    form->addRow(QStringLiteral("店名："), m_name);
    form->addRow(QStringLiteral("地址："), m_address);
    form->addRow(QStringLiteral("电话："), m_telephone);
    form->addRow(QStringLiteral("小票打印机："), m_device);
    form->addRow(QStringLiteral("打印机类型："), m_kind);
    auto* start = new QVBoxLayout;
    start->addWidget(empty);
    start->addWidget(m_demo);
    form->addRow(QStringLiteral("商品资料："), start);

    auto* finish = new QPushButton(QStringLiteral("完成"), this);
    finish->setObjectName(QStringLiteral("FirstRunFinish"));
    auto* skip = new QPushButton(QStringLiteral("跳过"), this);
    skip->setObjectName(QStringLiteral("FirstRunSkip"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(finish);
    buttons->addWidget(skip);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(finish, &QPushButton::clicked, this, &FirstRunDialog::onFinish);
    // Skipping rejects the dialog, so ask() returns nothing and offer() marks the first run done.
    connect(skip, &QPushButton::clicked, this, &QDialog::reject);
}

void FirstRunDialog::onFinish()
{
    // On a mismatch only the confirmation is cleared and focused; the first password stays for the
    // retype.
    if (m_password->text() != m_confirmation->text()) {
        MessageBox::info(this, QStringLiteral("两次输入的密码不一致，请重新输入"));
        m_confirmation->clear();
        m_confirmation->setFocus();
        return;
    }
    // An empty password passes only when the question is answered yes; a no leaves the dialog
    // open.
    if (m_password->text().isEmpty() &&
        !MessageBox::ask(this, QStringLiteral("没有设置管理员密码，任何人都能以管理员身份登录。确定不设密码吗？")))
        return;
    accept();
}

FirstRunAnswers FirstRunDialog::answers() const
{
    FirstRunAnswers a;
    a.adminPassword = m_password->text();
    a.shopName = m_name->text();
    a.address = m_address->text();
    a.telephone = m_telephone->text();
    a.printerDevice = m_device->currentText();
    a.printerKind = m_kind->currentText();
    a.demo = m_demo->isChecked();
    return a;
}

std::optional<FirstRunAnswers> FirstRunDialog::ask(const QStringList& devices, QWidget* parent)
{
    FirstRunDialog dialog(devices, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The answers are read after exec() returns but while the dialog still exists on this stack
    // frame.
    return dialog.answers();
}

void FirstRunDialog::offer(QWidget* parent)
{
    if (!FirstRun::isNeeded())
        return;
    const std::optional<FirstRunAnswers> answers = ask(PrinterPort::foundDevices(), parent);
    // A skip counts as done, so the dialog is not offered again at later starts.
    if (!answers) {
        FirstRun::markDone();
        return;
    }
    // A failure leaves the first run to be offered again at the next start.
    ErrorDisplay::run(parent, [&answers] { FirstRun::apply(*answers); });
}
