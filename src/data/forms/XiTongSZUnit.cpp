/*
 * A dialog that edits the shop's parameter rows. buildUi creates the controls with fixed object
 * names and initial values. Each non-spontaneous show reloads every TB_PARAMS row into the
 * controls through loadRow, where each row's P_ID picks which controls receive VALUE1 to VALUE3.
 * onSave first checks the number fields, then writes every row back through saveRow inside one
 * transaction, logging each changed value, and closes the dialog only when that succeeded. The
 * drawer test and the clearing of stocktake marks act at once, outside any save.
 */
#include "data/forms/XiTongSZUnit.h"

#include "common/Clock.h"
#include "common/PrinterPort.h"
#include "common/TextFormat.h"
#include "common/forms/DateEdit.h"
#include "common/forms/ErrorDisplay.h"
#include "common/forms/FileChooser.h"
#include "common/forms/MessageBox.h"
#include "data/BaseInfoDMUnit.h"
#include "data/DbError.h"
#include "data/OperationLog.h"
#include "data/Parameters.h"
#include "data/Sql.h"
#include "data/StocktakeMarks.h"
#include "data/Transaction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Returns the same pointer with its own type, so a widget can be made and named in one expression.
template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Captions are read as UTF-8 because the literals passed here are Chinese text.
QCheckBox* checkBox(const char* name, const char* caption)
{
    return named(new QCheckBox(QString::fromUtf8(caption)), name);
}

QLineEdit* edit(const char* name)
{
    return named(new QLineEdit, name);
}

QPushButton* button(const char* name, const char* caption)
{
    auto* b = named(new QPushButton(QString::fromUtf8(caption)), name);
    b->setAutoDefault(false); // Enter in a field must not press a button
    return b;
}

QComboBox* combo(const char* name, const QStringList& items, bool editable)
{
    auto* box = named(new QComboBox, name);
    box->addItems(items);
    box->setEditable(editable);
    return box;
}

QLabel* label(const char* text)
{
    return new QLabel(QString::fromUtf8(text));
}

QString yesNo(const QCheckBox* box)
{
    // loadRow compares VALUE1 with the same Parameters::yes(), so a box saved checked loads
    // checked.
    return box->isChecked() ? Parameters::yes() : Parameters::no();
}

// ("F", 1, 12) gives F1 to F12; ("", 0, 9) gives "0" to "9"; first greater than last gives an
// empty list.
QStringList numbered(const char* prefix, int first, int last)
{
    QStringList items;
    for (int i = first; i <= last; ++i)
        items << QString::fromLatin1(prefix) + QString::number(i);
    return items;
}

} // namespace

TXiTongSZForm::TXiTongSZForm(TBaseInfoDM* dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TXiTongSZForm"));
    setWindowTitle(QStringLiteral("系统参数设置"));
    // The buttons connected below exist only after buildUi has created them.
    buildUi();
    connect(m_browseButton, &QPushButton::clicked, this, &TXiTongSZForm::onBrowseBackupFolder);
    connect(m_drawerTestButton, &QPushButton::clicked, this, &TXiTongSZForm::onTestDrawer);
    connect(m_clearCountedButton, &QPushButton::clicked, this, &TXiTongSZForm::onClearCountedMarks);
    connect(m_okButton, &QPushButton::clicked, this, &TXiTongSZForm::onSave);
    connect(m_cancelButton, &QPushButton::clicked, this, &TXiTongSZForm::onCancel);
}

void TXiTongSZForm::buildUi()
{
    m_autoBackup = checkBox("CheckBox1", "系统退出时自动备份数据库");
    m_cardHotKey = checkBox("CheckBox2", "启用热键呼出磁卡窗口");
    m_cashDrawer = checkBox("CheckBox3", "自动弹出钱箱");
    m_printAfterSave = checkBox("CheckBox4", "保存后是否立即打印凭证");
    m_printAccountCopy = checkBox("CheckBox5", "是否打印记帐联");
    m_birthdayReminder = checkBox("CheckBox6", "起动时显示生日提醒窗口");
    m_stockAlarm = checkBox("CheckBox7", "库存不足自动报警");
    m_points = checkBox("CheckBox8", "奖励积分");
    m_customerDisplay = checkBox("CheckBox9", "启用顾显");
    m_promotion = checkBox("CheckBox10", "开始促消");
    m_promotionExcludesGoods = checkBox("CheckBox11", "不含促销商品");
    m_backupFolder = edit("Edit1");
    m_shopName = edit("Edit2");
    m_firstFooter = edit("Edit3");
    m_secondFooter = edit("Edit4");
    m_defaultNote = edit("Edit5");
    m_birthdayDays = edit("Edit6");
    m_pointsSpend = edit("Edit7");
    m_pointsAward = edit("Edit8");
    m_replicationMinutes = named(new QSpinBox, "Edit9");
    // QSpinBox::setValue clamps to this range, so a stored 0 loads as 1 and a stored 900 loads as
    // 600.
    m_replicationMinutes->setRange(1, 600);
    // The minutes field is an edit field with an up-down control: its text field answers to
    // the same name as the whole control.
    if (auto* text = m_replicationMinutes->findChild<QLineEdit*>())
        text->setObjectName(QStringLiteral("Edit9"));
    // Editable, so a stored key name outside F1 to F12 can still be shown and saved back.
    m_cardHotKeyName = combo("ComboBox1", numbered("F", 1, 12), true);
    m_receiptPrinter = combo(
        "ComboBox2", {QStringLiteral("普通打印机"), QStringLiteral("epson220(210)"), QStringLiteral("pos58")}, false);
    m_rounding = combo("ComboBox3", {QStringLiteral("四舍五入"), QStringLiteral("去零")}, true);
    m_displayPort = combo("ComboBox4", numbered("com", 1, 4), true);
    m_settingSlot = combo("ComboBox5", numbered("", 0, 9), false);
    m_promotionFrom = named(new DateEdit, "DateTimePicker1");
    m_promotionTo = named(new DateEdit, "DateTimePicker2");
    // Both dates start at today and keep it unless a Promotion row holds valid dates.
    for (QDateEdit* picker : {m_promotionFrom, m_promotionTo}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-M-d"));
        picker->setDate(Clock::today());
    }
    m_browseButton = button("Button1", "浏览");
    m_drawerTestButton = button("Button2", "测试钱箱");
    m_clearCountedButton = button("Button3", "清除盘点过商品标志");
    m_promotionPricesButton = button("Button4", "开始处理");
    m_clearPromotionButton = button("Button5", "开始处理");
    m_okButton = button("Button6", "确定");
    m_cancelButton = button("Button7", "取消");

    // What the dialog shows before a row has been loaded into it.
    m_autoBackup->setChecked(true);
    m_cardHotKey->setChecked(true);
    m_cardHotKeyName->setCurrentText(QStringLiteral("F5"));
    m_receiptPrinter->setCurrentText(QStringLiteral("pos58"));
    m_defaultNote->setText(QStringLiteral("消费"));
    m_birthdayReminder->setChecked(true);
    m_birthdayDays->setText(QStringLiteral("3"));
    m_stockAlarm->setChecked(true);
    m_points->setChecked(true);
    m_pointsSpend->setText(QStringLiteral("100"));
    m_pointsAward->setText(QStringLiteral("10"));

    auto* settings = new QGroupBox(QStringLiteral("系统参数设置"));
    auto* grid = new QGridLayout(settings);
    // r is advanced by the r++ on the last widget placed in a grid row, so the next addWidget
    // starts a new row.
    int r = 0;
    grid->addWidget(m_autoBackup, r, 0, 1, 2);
    grid->addWidget(label("自动备份到："), r, 2);
    grid->addWidget(m_backupFolder, r, 3);
    grid->addWidget(m_browseButton, r++, 4);
    grid->addWidget(m_cardHotKey, r, 0, 1, 2);
    grid->addWidget(m_cardHotKeyName, r++, 2);
    grid->addWidget(m_cashDrawer, r, 0, 1, 2);
    grid->addWidget(m_drawerTestButton, r++, 2);
    grid->addWidget(m_printAfterSave, r, 0, 1, 2);
    grid->addWidget(m_printAccountCopy, r++, 2, 1, 2);
    grid->addWidget(label("票据打印机设置："), r, 0);
    grid->addWidget(m_receiptPrinter, r, 1);
    grid->addWidget(m_clearCountedButton, r++, 2, 1, 2);
    // Each caption sits in column 0 and its field spans columns 1 to 4, one grid row apiece.
    const std::pair<const char*, QLineEdit*> texts[] = {
        {"单位名称：", m_shopName}, {"打印注脚1：", m_firstFooter}, {"打印注脚2：", m_secondFooter}};
    for (const auto& [caption, field] : texts) {
        grid->addWidget(label(caption), r, 0);
        grid->addWidget(field, r++, 1, 1, 4);
    }
    grid->addWidget(label("默认填写内容："), r, 0);
    grid->addWidget(label("消费说明："), r, 1);
    grid->addWidget(m_defaultNote, r++, 2, 1, 3);
    grid->addWidget(m_birthdayReminder, r, 0, 1, 2);
    auto* birthday = new QHBoxLayout;
    birthday->addWidget(label("提醒最近"));
    birthday->addWidget(m_birthdayDays);
    birthday->addWidget(label("天内生日顾客"));
    grid->addLayout(birthday, r++, 2, 1, 3);
    grid->addWidget(m_stockAlarm, r++, 0, 1, 2);
    grid->addWidget(m_points, r, 0);
    auto* points = new QHBoxLayout;
    points->addWidget(label("每消费"));
    points->addWidget(m_pointsSpend);
    points->addWidget(label("元奖积分："));
    points->addWidget(m_pointsAward);
    points->addWidget(label("分"));
    grid->addLayout(points, r++, 1, 1, 4);
    grid->addWidget(m_rounding, r++, 0);
    grid->addWidget(m_customerDisplay, r, 0);
    grid->addWidget(label("顾显连接串口设置："), r, 1);
    grid->addWidget(m_displayPort, r, 2);
    grid->addWidget(label("设置顾显后，从起软件生效"), r++, 3, 1, 2);
    grid->addWidget(label("数据更新时间："), r, 0);
    grid->addWidget(m_replicationMinutes, r, 1);
    grid->addWidget(label("分钟"), r++, 2);

    auto* promotion = new QGroupBox(QStringLiteral("商品促消"));
    auto* pgrid = new QGridLayout(promotion);
    pgrid->addWidget(m_promotion, 0, 0);
    pgrid->addWidget(label("起始日期："), 0, 1);
    pgrid->addWidget(m_promotionFrom, 0, 2);
    pgrid->addWidget(label("终止日期："), 0, 3);
    pgrid->addWidget(m_promotionTo, 0, 4);
    pgrid->addWidget(m_promotionExcludesGoods, 1, 0);
    pgrid->addWidget(label("用商品的零售价覆盖商品促消价"), 2, 0, 1, 3);
    pgrid->addWidget(m_promotionPricesButton, 2, 3);
    pgrid->addWidget(label("去除所有商品的促消标志"), 3, 0, 1, 3);
    pgrid->addWidget(m_clearPromotionButton, 3, 3);
    pgrid->addWidget(label("注：促消期间使用会员卡消费的，取会员价与促消价低的计算。"), 4, 0, 1, 5);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(label("设置："));
    bottom->addWidget(m_settingSlot);
    bottom->addStretch();
    bottom->addWidget(m_okButton);
    bottom->addWidget(m_cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(settings);
    layout->addWidget(promotion);
    layout->addLayout(bottom);
}

void TXiTongSZForm::showEvent(QShowEvent* event)
{
    // The base handler runs first; the reload below then fills controls that are already visible.
    QDialog::showEvent(event);
    // Restoring a minimized window is no new showing: what was typed stays.
    if (!event->spontaneous())
        FormShow();
}

void TXiTongSZForm::FormShow()
{
    TableObject* params = m_dm->TB_PARAMS();
    // When the select fails, run reports it and returns false, and the controls keep whatever they
    // showed.
    if (!ErrorDisplay::run(this, [params] {
            // The filter is cleared so every row is loaded; with rows ordered by P_ID, a later row
            // with the same P_ID overwrites an earlier one.
            params->setFilter(QString());
            params->setOrderBy(QStringLiteral("P_ID"));
            params->select();
        }))
        return;
    // Rows whose P_ID matches no case fall to default and change nothing.
    for (int row = 0; row < params->rowCount(); ++row)
        loadRow(row);
}

void TXiTongSZForm::loadRow(int row)
{
    const TableObject* params = m_dm->TB_PARAMS();
    // All three values are read even for parameters that use only VALUE1.
    const QString v1 = params->value(row, QStringLiteral("VALUE1")).toString();
    const QString v2 = params->value(row, QStringLiteral("VALUE2")).toString();
    const QString v3 = params->value(row, QStringLiteral("VALUE3")).toString();
    // Only an exact match counts as yes; any other text, including an empty VALUE1, unchecks the
    // box.
    const bool yes = v1 == Parameters::yes();
    switch (params->value(row, QStringLiteral("P_ID")).toInt()) {
    case Parameters::AutoBackup:
        m_autoBackup->setChecked(yes);
        m_backupFolder->setText(v2);
        break;
    case Parameters::CardHotKey:
        m_cardHotKey->setChecked(yes);
        m_cardHotKeyName->setCurrentText(v2);
        break;
    case Parameters::PrintAfterSave:
        m_printAfterSave->setChecked(yes);
        break;
    case Parameters::PrintAccountCopy:
        m_printAccountCopy->setChecked(yes);
        break;
    case Parameters::ReceiptPrinter:
        if (m_receiptPrinter->findText(v1) >= 0)
            m_receiptPrinter->setCurrentText(v1);
        break;
    case Parameters::ShopName:
        m_shopName->setText(v1);
        break;
    case Parameters::Footer1:
        m_firstFooter->setText(v1);
        break;
    case Parameters::Footer2:
        m_secondFooter->setText(v1);
        break;
    case Parameters::DefaultNote:
        m_defaultNote->setText(v1);
        break;
    case Parameters::BirthdayReminder:
        m_birthdayReminder->setChecked(yes);
        m_birthdayDays->setText(v2);
        break;
    case Parameters::StockAlarm:
        m_stockAlarm->setChecked(yes);
        break;
    case Parameters::Points:
        m_points->setChecked(yes);
        m_pointsSpend->setText(v2);
        m_pointsAward->setText(v3);
        break;
    case Parameters::Rounding:
        // The rounding combo is editable, so any stored text is shown as it is.
        m_rounding->setCurrentText(v1);
        break;
    case Parameters::CustomerDisplay:
        m_customerDisplay->setChecked(yes);
        m_displayPort->setCurrentText(v2);
        break;
    case Parameters::Promotion: {
        m_promotion->setChecked(yes);
        // An empty or unparsable date gives an invalid QDate, which leaves that picker on its
        // current date.
        const QDate first = TextFormat::fromIsoDate(v2);
        const QDate last = TextFormat::fromIsoDate(v3);
        if (first.isValid())
            m_promotionFrom->setDate(first);
        if (last.isValid())
            m_promotionTo->setDate(last);
        break;
    }
    case Parameters::CashDrawer:
        m_cashDrawer->setChecked(yes);
        break;
    case Parameters::PromotionExcludesGoods:
        m_promotionExcludesGoods->setChecked(yes);
        break;
    case Parameters::ReplicationMinutes: {
        bool ok = false;
        // " 15 " trims and parses to 15; "abc" fails and the spin box keeps its value.
        const int minutes = v1.trimmed().toInt(&ok);
        if (ok)
            m_replicationMinutes->setValue(minutes);
        break;
    }
    default:
        break;
    }
}

void TXiTongSZForm::saveRow(int row)
{
    TableObject* params = m_dm->TB_PARAMS();
    const int id = params->value(row, QStringLiteral("P_ID")).toInt();
    // Writes one VALUEn column. Example: the row with P_ID 12 has VALUE2 "100" and the field holds
    // "50"; this logs the description "参数12.2：100" with the new value "50", then stores "50".
    auto set = [&](int which, const QString& text) {
        const QString column = QStringLiteral("VALUE%1").arg(which);
        const QString before = params->value(row, column).toString();
        // Each value changed is a line of the log, inside the saving transaction.
        if (before != text)
            OperationLog::record(params->database(), {OperationLog::parameters(), {}, {},
                                                      QStringLiteral("参数%1.%2：%3").arg(id).arg(which).arg(before), text});
        // The value is set even when unchanged; only the log line depends on a difference.
        params->setValue(row, column, text);
    };
    // Each case writes the same columns that loadRow reads for that P_ID, so a load followed by a
    // save round-trips.
    switch (id) {
    case Parameters::AutoBackup:
        set(1, yesNo(m_autoBackup));
        set(2, m_backupFolder->text());
        break;
    case Parameters::CardHotKey:
        set(1, yesNo(m_cardHotKey));
        set(2, m_cardHotKeyName->currentText());
        break;
    case Parameters::PrintAfterSave:
        set(1, yesNo(m_printAfterSave));
        break;
    case Parameters::PrintAccountCopy:
        set(1, yesNo(m_printAccountCopy));
        break;
    case Parameters::ReceiptPrinter:
        set(1, m_receiptPrinter->currentText());
        break;
    case Parameters::ShopName:
        set(1, m_shopName->text());
        break;
    case Parameters::Footer1:
        set(1, m_firstFooter->text());
        break;
    case Parameters::Footer2:
        set(1, m_secondFooter->text());
        break;
    case Parameters::DefaultNote:
        set(1, m_defaultNote->text());
        break;
    case Parameters::BirthdayReminder:
        set(1, yesNo(m_birthdayReminder));
        set(2, m_birthdayDays->text());
        break;
    case Parameters::StockAlarm:
        set(1, yesNo(m_stockAlarm));
        break;
    case Parameters::Points:
        set(1, yesNo(m_points));
        set(2, m_pointsSpend->text());
        set(3, m_pointsAward->text());
        break;
    case Parameters::Rounding:
        set(1, m_rounding->currentText());
        break;
    case Parameters::CustomerDisplay:
        set(1, yesNo(m_customerDisplay));
        set(2, m_displayPort->currentText());
        break;
    case Parameters::Promotion:
        set(1, yesNo(m_promotion));
        set(2, TextFormat::isoDate(m_promotionFrom->date()));
        set(3, TextFormat::isoDate(m_promotionTo->date()));
        break;
    case Parameters::CashDrawer:
        set(1, yesNo(m_cashDrawer));
        break;
    case Parameters::PromotionExcludesGoods:
        set(1, yesNo(m_promotionExcludesGoods));
        break;
    case Parameters::ReplicationMinutes:
        set(1, m_replicationMinutes->text());
        break;
    default:
        break; // posted unchanged: every row is marked for upload
    }
    // Every row is posted, including rows that match no case and rows whose values did not change.
    params->post(row);
}

QString TXiTongSZForm::checkNumbers()
{
    // One numeric field, the checkbox that switches its rule on, the caption used in the message,
    // and how it is parsed.
    struct Check
    {
        QLineEdit* field;
        const QCheckBox* switchedOn; // a rule that is off reads none of its numbers
        const char* caption;
        bool whole;
        bool positive; // the points step divides the amount
    };
    // Birthday days must be a whole number of at least 0; the spend amount must be above 0; the
    // award may be 0.
    const Check checks[] = {{m_birthdayDays, m_birthdayReminder, "提醒天数", true, false},
                            {m_pointsSpend, m_points, "每消费金额", false, true},
                            {m_pointsAward, m_points, "奖积分", false, false}};
    for (const Check& c : checks) {
        if (!c.switchedOn->isChecked())
            continue; // stored as typed; checked again when the rule is switched on
        const QString text = c.field->text().trimmed();
        bool ok = false;
        const double value = c.whole ? double(text.toInt(&ok)) : text.toDouble(&ok);
        QString refusal;
        // Negative, infinite and NaN values are refused; positive then also refuses 0, so a spend
        // of "0" fails while an award of "0" passes.
        if (!ok || !std::isfinite(value) || value < 0)
            refusal = c.whole ? QStringLiteral("“%1”必须是整数：%2") : QStringLiteral("“%1”必须是数字：%2");
        else if (c.positive && value <= 0)
            refusal = QStringLiteral("“%1”必须大于0：%2");
        if (!refusal.isEmpty()) {
            // The field is focused and selected before returning, so the user lands on the first
            // field that failed.
            c.field->setFocus();
            c.field->selectAll();
            // %1 takes the caption and %2 takes the field's untrimmed text.
            return refusal.arg(QString::fromUtf8(c.caption), c.field->text());
        }
    }
    return QString();
}

void TXiTongSZForm::onSave()
{
    // A number parameter that is not a number would quietly switch its rule off.
    const QString refusal = checkNumbers();
    if (!refusal.isEmpty()) {
        MessageBox::info(this, refusal);
        return;
    }
    TableObject* params = m_dm->TB_PARAMS();
    const bool saved = ErrorDisplay::run(this, [this, params] {
        // All rows and their log lines share this transaction; if saveRow fails part way and
        // control leaves this scope before commit, the destructor rolls everything back.
        Transaction tx(params->database());
        for (int row = 0; row < params->rowCount(); ++row)
            saveRow(row);
        tx.commit();
    });
    if (!saved) {
        // Nothing was written: show the stored values again.
        FormShow();
        return;
    }
    // The dialog closes only after a commit that ran without error.
    close();
}

void TXiTongSZForm::onCancel()
{
    close();
}

void TXiTongSZForm::onBrowseBackupFolder()
{
    // The chooser starts from a folder derived from the current text; cancelling returns an empty
    // string and the field is kept.
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("自动备份到："),
                                                             FileChooser::startFolder(m_backupFolder->text()));
    if (!folder.isEmpty())
        m_backupFolder->setText(folder);
}

void TXiTongSZForm::onTestDrawer()
{
    QString error;
    // Only Failed shows the error and only Written logs the opening; any other result does
    // nothing.
    const PrinterPort::Result result = PrinterPort::send(PrinterPort::drawerKick(), &error);
    if (result == PrinterPort::Result::Failed)
        MessageBox::error(this, error);
    else if (result == PrinterPort::Result::Written)
        ErrorDisplay::run(this, [] { OperationLog::drawerOpened(Sql::db(), QStringLiteral("测试钱箱")); });
}

void TXiTongSZForm::onClearCountedMarks()
{
    // Nothing is cleared unless the user confirms.
    if (!MessageBox::ask(this, QStringLiteral("确定清除所有商品的盘点标志")))
        return;
    if (!ErrorDisplay::run(this, [] { StocktakeMarks::clearAll(); }))
        return;
    // Success is reported only when clearAll ran without error.
    MessageBox::info(this, QStringLiteral("清除成功"));
}
