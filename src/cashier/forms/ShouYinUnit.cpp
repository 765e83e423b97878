/*
 * Runs a till screen. Enter in the code, quantity, assistant and tendered fields, and the function
 * keys from TillHotKeys, go to handlers that call the Till object and then redraw the totals,
 * change, member and grid widgets from Till's state. A transaction is opened by ResetForNextSale
 * in three cases: on each show the application asks for, after the database is replaced while the
 * screen is visible, and after each settled sale. Both ways of settling pass through
 * changeConfirmed and then finishSale, which offers the receipt, shows the saved figures and
 * resets. Errors thrown by Till go to fail, and the screen carries on with whatever state Till
 * then holds.
 */
#include "cashier/forms/ShouYinUnit.h"

#include "cashier/BasketModel.h"
#include "cashier/ReceiptPrinter.h"
#include "cashier/SavedReceipts.h"
#include "cashier/Till.h"
#include "cashier/TillInput.h"
#include "cashier/forms/FuKuanFSUnit.h"
#include "cashier/forms/GengGaiDJUnit.h"
#include "cashier/forms/JYSaveUnit.h"
#include "cashier/forms/ReportReceipt.h"
#include "cashier/forms/ReturnLinesDialog.h"
#include "cashier/forms/SYZFUnit.h"
#include "cashier/forms/ShangPinCXUnit.h"
#include "cashier/forms/ShuaKaUnit.h"
#include "cashier/forms/TillHotKeys.h"
#include "cashier/forms/XuanXHUnit.h"
#include "common/Clock.h"
#include "common/Session.h"
#include "common/TextFormat.h"
#include "common/forms/DialogButtons.h"
#include "common/forms/EnterKey.h"
#include "common/forms/ErrorDisplay.h"
#include "common/forms/MessageBox.h"
#include "common/forms/PrintRetry.h"
#include "data/DbError.h"
#include "data/OperationLog.h"
#include "data/Rights.h"
#include "data/WalCheckpointer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Every money figure on this screen is formatted by TextFormat::amountText through this helper.
QString amount(double v)
{
    return TextFormat::amountText(v);
}

// One line asked of the cashier: the typed text, or nothing when cancelled.
std::optional<QString> askLine(QWidget* parent, const QString& name, const QString& title, const QString& prompt,
                               QLineEdit::EchoMode echo, const QString& initial = QString())
{
    // The dialog lives on the stack and owns its label, edit and buttons, so the text is read
    // before the function returns and the widgets are destroyed with it.
    QDialog dialog(parent);
    dialog.setObjectName(name);
    dialog.setWindowTitle(title);
    auto* label = new QLabel(prompt, &dialog);
    auto* edit = new QLineEdit(initial, &dialog);
    edit->setObjectName(QStringLiteral("Edit1"));
    edit->setEchoMode(echo);
    // The initial text, such as the last receipt number, is selected so that typing replaces it.
    edit->selectAll();
    // The lambda holds the dialog by reference; this is valid because Enter can only arrive while
    // exec runs.
    EnterKey::onEnter(edit, [&dialog] { dialog.accept(); });
    const DialogButtons buttons(&dialog);
    QObject::connect(buttons.ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(buttons.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addLayout(buttons.row);
    edit->setFocus();
    // Cancel, Escape and closing the window all give nullopt, while an accepted empty field gives
    // an empty string, so callers must check both.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return edit->text();
}

// The card's password, asked before its balance pays.
std::optional<QString> askCardPassword(QWidget* parent)
{
    // Password echo mode hides the typed characters.
    return askLine(parent, QStringLiteral("CardPasswordDialog"), QStringLiteral("会员卡密码"),
                   QStringLiteral("请输入会员卡密码："), QLineEdit::Password);
}
} // namespace

// The order matters: the Till must exist before the connects, buildScreen must create the widgets
// before filters are installed on them, and FormCreate runs last because fillStaff needs both.
TShouYinForm::TShouYinForm(QWidget* parent, TShangPinCXDM* lookupDM) : QWidget(parent, Qt::Window)
{
    m_till = new Till(this);

    buildScreen();
    m_shuaKa = new TShuaKaForm(this);
    m_syzf = new TSYZFForm(this);
    m_fuKuan = new TFuKuanFSForm(m_syzf, this);
    m_xuanXH = new TXuanXHForm(this);
    m_gengGai = new TGengGaiDJForm(this);
    m_jySave = new TJYSaveForm(this);
    m_lookup = new TShangPinCXForm(lookupDM, this);
    m_returnLines = new ReturnLinesDialog(this);
    // PrintReportReceipt hands rendered receipts to this hook, and it shows nothing when the hook
    // is empty.
    m_reportPreview = [this](const QString& html, const ReceiptTemplate::Page& page) {
        ReportReceipt::preview(html, page, this);
    };

    // Enter in these fields is caught in eventFilter and moves the cashier along code, then
    // quantity, then assistant, then tendered.
    for (QLineEdit* e : {m_code, m_quantity, m_tendered})
        e->installEventFilter(this);
    m_assistant->installEventFilter(this);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TShouYinForm::onCurrentLineChanged);
    // The rounding box and the assistant list write straight into the Till; ResetForNextSale
    // applies both again for each new transaction.
    connect(m_rounding, &QCheckBox::toggled, m_till, &Till::setRounding);
    connect(m_assistant, &QComboBox::currentTextChanged, m_till, &Till::setAssistant);
    // The change is recomputed on every keystroke in the tendered field.
    connect(m_tendered, &QLineEdit::textChanged, this, &TShouYinForm::showChange);
    FormCreate();
}

TShouYinForm::~TShouYinForm() = default; // FormDestroy: the hot keys go with their filter

void TShouYinForm::FormCreate()
{
    fillStaff();
    // Function keys reach hotKey through this callback.
    m_hotKeys = new TillHotKeys(
        this, [this](int key) { hotKey(key); }, this);
}

void TShouYinForm::fillStaff()
{
    m_assistant->clear();
    try {
        // If the staff names fail to load, the error is shown and the list stays empty.
        m_assistant->addItems(m_till->staffNames());
    } catch (const DbError& e) {
        MessageBox::error(this, e.text());
    }
    // No assistant is preselected, so each sale starts without one.
    m_assistant->setCurrentIndex(-1);
}

void TShouYinForm::databaseReplaced()
{
    // The Till drops its database before the staff list is filled again, so the names come from
    // the new one.
    m_till->forgetDatabase();
    fillStaff();
    // Shown, it opens the next transaction on the new database at once; hidden, its next
    // showing does.
    if (isVisible())
        ResetForNextSale();
}

void TShouYinForm::fail(const std::exception& error)
{
    ErrorDisplay::show(this, error);
}

void TShouYinForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Only a show the program asks for resets the screen, so an open sale survives a
    // restore.
    if (!event->spontaneous())
        ResetForNextSale();
}

void TShouYinForm::hotKey(int key)
{
    // Any key not listed here does nothing.
    switch (key) {
    case Qt::Key_F1:
        focusCode();
        break;
    case Qt::Key_F2:
        m_quantity->setFocus();
        m_quantity->selectAll();
        break;
    case Qt::Key_F3:
        onDeleteLine();
        break;
    case Qt::Key_F4:
        onMemberCard();
        break;
    case Qt::Key_F6:
        onGoodsLookup();
        break;
    case Qt::Key_F7:
        onChangePrice();
        break;
    case Qt::Key_F8:
        onCancelTransaction();
        break;
    case Qt::Key_F5:
        onRecallTransaction();
        break;
    case Qt::Key_F9:
        onHoldTransaction();
        break;
    case Qt::Key_F12:
        onChangeCashier();
        break;
    default:
        break;
    }
}

bool TShouYinForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true swallows the Enter so the widget does not act on it as well. An Enter on
        // any other watched object goes to the default handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_code)
                onCodeEntered();
            else if (watched == m_quantity)
                onQuantityEntered();
            else if (watched == m_assistant) {
                // Enter on the assistant list: the amount typed next replaces the "0.00" standing there.
                m_tendered->setFocus();
                m_tendered->selectAll();
            } else if (watched == m_tendered)
                onTenderedEntered();
            else
                return QWidget::eventFilter(watched, event);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A closed dialog hands the activation back to the screen, so the next scan lands here.
void TShouYinForm::focusCode()
{
    // The window is activated only when it is shown but has lost activation; the code field gets
    // focus in every case.
    if (isVisible() && !isActiveWindow())
        activateWindow();
    m_code->setFocus();
}

// --- figures ----------------------------------------------------------------------------

void TShouYinForm::showTotals()
{
    // showChange runs after the total so the two labels never disagree about the mode.
    m_totalLabel->setText((m_till->mode() == SaleMode::Return ? QStringLiteral("应退金额： ")
                                                              : QStringLiteral("金额累计： ")) +
                          amount(m_till->saleTotal()) + QStringLiteral(" 元"));
    showChange();
}

// The change means something only once money is tendered: before that a negative "change"
// of the whole total only confuses the customer, so the label stays at zero. A return hands money out instead: the
// customer is told the refund, not a change.
void TShouYinForm::showChange()
{
    // The checks run in order: an empty basket, then return mode, then the tendered amount.
    // Example: total 37.50 and tendered 50 shows 12.50; tendered 20 shows -17.50; tendered 0 or
    // text that does not parse shows changeAtRest.
    if (m_till->lines().isEmpty()) {
        m_changeLabel->setText(changeAtRest());
        return;
    }
    if (m_till->mode() == SaleMode::Return) {
        m_changeLabel->setText(QStringLiteral("退款金额： ") + amount(m_till->saleTotal()) + QStringLiteral(" 元"));
        return;
    }
    const std::optional<double> tendered = TillInput::number(m_tendered->text());
    if (!tendered || *tendered <= 0) {
        m_changeLabel->setText(changeAtRest());
        return;
    }
    m_changeLabel->setText(QStringLiteral("找零金额： ") + amount(*tendered - m_till->saleTotal()) +
                           QStringLiteral(" 元"));
}

void TShouYinForm::showMember()
{
    const QStringList texts = m_till->memberLabels();
    // Only as many labels as both lists have are written; any extra label keeps its old text.
    for (int i = 0; i < m_memberLabels.size() && i < texts.size(); ++i)
        m_memberLabels.at(i)->setText(texts.at(i));
    m_discount->setText(QString::number(m_till->discountPercent()));
    m_cardNo->setText(m_till->cardNo());
}

int TShouYinForm::currentLine() const
{
    // Uses the grid's current row if it lies inside the basket, otherwise the last line. Example:
    // three lines and no current index gives row 2; an empty basket gives -1, which callers treat
    // as no line.
    const int rows = static_cast<int>(m_till->lines().size());
    const int row = m_grid->currentIndex().row();
    if (row >= 0 && row < rows)
        return row;
    return rows - 1;
}

void TShouYinForm::onCurrentLineChanged()
{
    const int row = currentLine();
    // A line without a goods number leaves CurrentGoodsCode at its previous value, which
    // onChangeModel reads.
    if (row >= 0 && !m_till->lines().at(row).goodsNo.isNull())
        CurrentGoodsCode = m_till->lines().at(row).goodsNo;
}

// --- the open transaction ---------------------------------------------------------------

void TShouYinForm::ResetForNextSale()
{
    try {
        // A failure to open is shown, but the rest of the reset still runs against whatever the
        // Till holds.
        m_till->openTransaction();
    } catch (const std::exception& e) {
        fail(e);
    }
    // A recovered basket decides the radio buttons, and onReturnMode or onSaleMode restyles the
    // labels to match. A fresh transaction instead takes its mode from the checked radio. The cast
    // only gives both branches of the conditional one pointer type.
    if (m_till->wasRecovered()) {
        // A basket brought back keeps its own mode: a return stays a return.
        const bool isReturn = m_till->mode() == SaleMode::Return;
        if (isReturn != m_return->isChecked()) {
            (isReturn ? static_cast<QRadioButton*>(m_return) : m_sale)->setChecked(true);
            isReturn ? onReturnMode() : onSaleMode();
        }
    } else {
        setTillMode(m_return->isChecked() ? SaleMode::Return : SaleMode::Sale);
    }
    m_till->setRounding(m_rounding->isChecked());
    // This "0.00" is the text that gets selected when Enter moves focus from the assistant list.
    m_tendered->setText(QStringLiteral("0.00"));
    if (m_till->lines().isEmpty()) {
        // An empty basket gets fixed zero text; a recovered basket is drawn by showTotals.
        m_totalLabel->setText(QStringLiteral("金额累计：     0.00 元"));
        m_changeLabel->setText(changeAtRest());
    } else {
        showTotals(); // the basket left open comes back with its total
    }
    m_onDuty->setText(Session::instance().operatorName());
    m_quantity->setText(QStringLiteral("1"));
    CurrentGoodsCode.clear();
    m_lastTotalLabel->setText(QStringLiteral("上一售单原应收款：") + amount(m_till->lastTotal()));
    m_lastTenderedLabel->setText(QStringLiteral("上一售单实收金额：") + amount(m_till->lastTendered()));
    m_lastChangeLabel->setText(QStringLiteral("上一售单找零金额：") + amount(m_till->lastChange()));
    showMember();
    m_receiptNo->setText(m_till->receiptNo());
    m_assistant->setCurrentIndex(-1);
    // The Till is cleared explicitly because setting the combo to -1 signals nothing when no
    // assistant was chosen already.
    m_till->setAssistant(QString());
    if (!m_till->lines().isEmpty())
        m_grid->selectRow(static_cast<int>(m_till->lines().size()) - 1);
    focusCode();
}

// Returns whether the code was used up as a sale number. A TillError means the code is a goods
// code and lets the caller go on. Any other error is shown and still counts as used up.
bool TShouYinForm::offerReturnLines(const QString& code)
{
    QVector<ReturnLimits::Line> lines;
    try {
        lines = m_till->returnableLines(code);
    } catch (const TillError&) {
        return false; // not a sale's number: a goods code
    } catch (const std::exception& e) {
        fail(e);
        return true;
    }
    // The code is cleared before the dialog opens, so cancelling it leaves an empty field.
    m_code->clear();
    if (const auto picks = m_returnLines->choose(code, lines)) {
        try {
            // An exception stops at the pick that caused it; the picks added before it stay in the
            // basket.
            for (const ReturnLinesDialog::Pick& pick : *picks)
                m_till->addReturnLine(code, pick.index, pick.quantity);
        } catch (const std::exception& e) {
            fail(e);
        }
        showMember();
        showTotals();
        if (!m_till->lines().isEmpty())
            m_grid->selectRow(static_cast<int>(m_till->lines().size()) - 1);
    }
    focusCode();
    return true;
}

void TShouYinForm::onCodeEntered()
{
    // In return mode a non-empty code is first tried as a sale number. An empty code, in either
    // mode, sends focus to the assistant list on the way to payment.
    if (m_till->mode() == SaleMode::Return && !m_code->text().trimmed().isEmpty() &&
        offerReturnLines(m_code->text().trimmed()))
        return;
    if (!m_code->text().isEmpty()) {
        m_quantity->setFocus();
        m_quantity->selectAll();
    } else {
        m_assistant->setFocus();
    }
}

void TShouYinForm::onQuantityEntered()
{
    // Which quantities count as whole numbers is decided by TillInput. A bad quantity is reported
    // and leaves the cashier in the quantity field.
    const std::optional<int> quantity = TillInput::wholeNumber(m_quantity->text());
    if (!quantity) {
        MessageBox::info(this, TillInput::badQuantity(m_quantity->text()));
        m_quantity->setFocus();
        m_quantity->selectAll();
        return;
    }
    int stock = 0;
    int result = Till::NoSuchGoods;
    try {
        // The chooser lets the Till ask for a model through m_xuanXH when one code has several.
        // The Till reports the stock through the pointer.
        result = m_till->addGoodsLine(
            m_code->text(), *quantity,
            [this](const QString& label, const QVector<ModelRow>& rows) { return m_xuanXH->choose(label, rows); },
            &stock);
    } catch (const std::exception& e) {
        // On an exception the code text is kept so it can be entered again.
        fail(e);
        focusCode();
        return;
    }
    if (result == Till::NoSuchGoods)
        MessageBox::info(this, QStringLiteral("输入的编号/条码没有对应商品，请检查输入是否正确"));
    // For every result the stock is shown and the code and quantity are reset, but totals and
    // selection are redrawn only when a line was added.
    m_stock->setText(QString::number(stock));
    m_code->clear();
    m_quantity->setText(QStringLiteral("1")); // a quantity typed for one line is not the next line's
    if (result == Till::Added) {
        showTotals();
        m_grid->selectRow(static_cast<int>(m_till->lines().size()) - 1);
        m_grid->scrollToBottom();
    }
    focusCode();
}

void TShouYinForm::onDeleteLine()
{
    const int row = currentLine();
    // An empty or closed basket makes F3 do nothing.
    if (!m_till->basketOpen() || row < 0)
        return;
    try {
        m_till->deleteLine(row);
    } catch (const std::exception& e) {
        fail(e);
    }
    // The totals are redrawn even after a failure, so the screen follows the Till's real state.
    showTotals();
}

void TShouYinForm::onMemberCard()
{
    // askCard gives nullopt when the card entry is cancelled, and that detaches any card.
    if (const std::optional<QString> card = m_shuaKa->askCard()) {
        ShowMemberCard(*card);
    } else {
        // Cancelled: no card, and the basket back at full price.
        try {
            m_till->detachCard();
        } catch (const std::exception& e) {
            fail(e);
        }
        // The bare labels go in first; showMember then writes the Till's texts over as many labels
        // as it supplies.
        ClearMemberInfo();
        showMember();
        showTotals();
    }
    focusCode();
}

void TShouYinForm::ShowMemberCard(const QString& cardNo)
{
    try {
        // A card that fails to attach is reported, and the labels still show the Till's member
        // state.
        m_till->attachCard(cardNo);
    } catch (const std::exception& e) {
        fail(e);
    }
    showMember();
    showTotals();
}

void TShouYinForm::ClearMemberInfo()
{
    const QStringList bare = Till::bareMemberLabels();
    for (int i = 0; i < m_memberLabels.size() && i < bare.size(); ++i)
        m_memberLabels.at(i)->setText(bare.at(i));
}

void TShouYinForm::onGoodsLookup()
{
    // After the modal lookup the code field takes whatever SelectedGoodsCode holds, and the
    // cashier presses Enter to add it.
    m_lookup->exec();
    m_code->setText(m_lookup->SelectedGoodsCode);
    m_code->selectAll();
    focusCode();
}

void TShouYinForm::onChangeModel()
{
    const int row = currentLine();
    QVector<ModelRow> models;
    try {
        // The models come from CurrentGoodsCode, while the change goes to the row from
        // currentLine.
        models = m_till->modelsOf(CurrentGoodsCode);
    } catch (const std::exception& e) {
        fail(e);
        return;
    }
    if (models.isEmpty()) {
        MessageBox::info(this, QStringLiteral("选中商品无型号可选择"));
        return;
    }
    // The chooser is shown without a label, and the index it returns points into models.
    const std::optional<int> chosen = m_xuanXH->choose(QString(), models);
    if (chosen && row >= 0) {
        try {
            m_till->changeModel(row, models.at(*chosen));
        } catch (const std::exception& e) {
            fail(e);
        }
    }
    focusCode();
}

void TShouYinForm::onBackOffice()
{
    // Whoever is connected to this signal opens the back office.
    Q_EMIT mainWindowRequested();
}

void TShouYinForm::onChangePrice()
{
    const int row = currentLine();
    if (!m_till->basketOpen() || row < 0)
        return;
    // The price dialog opens with the line's current price as its text.
    if (const std::optional<double> price = m_gengGai->askPrice(amount(m_till->lines().at(row).price))) {
        try {
            m_till->changePrice(row, *price);
        } catch (const std::exception& e) {
            fail(e);
        }
        showTotals();
    }
    focusCode();
}

void TShouYinForm::onCancelTransaction()
{
    if (!m_till->basketOpen() || m_till->lines().isEmpty())
        return;
    // The question shows how many lines would be cleared; declining sends the cashier back to the
    // code field.
    if (!MessageBox::ask(this, QStringLiteral("取消本次交易，清空全部%1行商品吗？").arg(m_till->lines().size()))) {
        focusCode();
        return;
    }
    try {
        m_till->cancelTransaction();
    } catch (const std::exception& e) {
        fail(e);
    }
    showTotals();
}

void TShouYinForm::onChangeCashier()
{
    // The signal is emitted first, then the m_handover callback runs if one is set.
    Q_EMIT handoverRequested();
    if (m_handover)
        m_handover();
}

void TShouYinForm::onLeaveTill()
{
    // An empty basket leaves nothing behind; one with lines comes back at the next showing.
    close();
}

void TShouYinForm::setTillMode(SaleMode mode)
{
    // Errors are only shown here, so callers read m_till->mode() afterwards to see whether the
    // switch took place.
    try {
        m_till->setMode(mode);
    } catch (const std::exception& e) {
        fail(e);
    }
}

void TShouYinForm::onSaleMode()
{
    setTillMode(SaleMode::Sale);
    // If the Till refused the change, the return radio is checked again so the buttons match the
    // Till.
    if (m_till->mode() != SaleMode::Sale) { // refused: a return against a receipt is open
        m_return->setChecked(true);
        return;
    }
    m_totalLabel->setText(QStringLiteral("金额累计：") + amount(m_till->saleTotal()) + QStringLiteral("元"));
    m_totalLabel->setStyleSheet(
        QStringLiteral("QLabel { color: white; background: black; font-size: 20px; padding: 4px; }"));
    m_tenderedCaption->setText(QStringLiteral("实收金额："));
    m_return->setStyleSheet(QString());
    showChange();
}

void TShouYinForm::onReturnMode()
{
    setTillMode(SaleMode::Return);
    m_return->setStyleSheet(QStringLiteral("color: red;"));
    m_totalLabel->setText(QStringLiteral("应退金额：") + amount(m_till->saleTotal()) + QStringLiteral("元"));
    m_totalLabel->setStyleSheet(
        QStringLiteral("QLabel { color: red; background: black; font-size: 20px; padding: 4px; }"));
    m_tenderedCaption->setText(QStringLiteral("实退金额："));
    showChange();
}

// --- settlement -------------------------------------------------------------------------

void TShouYinForm::onTenderedEntered()
{
    const QString text = m_tendered->text();
    // Enter on an empty amount goes back to the code field; text that does not parse is reported
    // and the focus stays here.
    if (text.isEmpty()) {
        focusCode();
        return;
    }
    const std::optional<double> tendered = TillInput::number(text);
    if (!tendered) {
        MessageBox::info(this, TillInput::badAmount(text));
        return;
    }
    if (!changeConfirmed(*tendered))
        return;
    SavedSale sale;
    try {
        sale = m_till->settleSingle(*tendered);
    } catch (const std::exception& e) {
        fail(e);
        return;
    }
    finishSale(sale);
}

bool TShouYinForm::changeConfirmed(double tendered)
{
    // The check is written as a negated comparison, so a NaN change counts as not large and is not
    // questioned.
    const double change = tendered - m_till->saleTotal();
    if (!(change > Till::LargeChange))
        return true;
    // A scanned barcode or a slip of the finger in the tendered amount must not settle with
    // an enormous change unnoticed.
    return MessageBox::confirm(this, QStringLiteral("实收金额%1元，找零金额%2元超过%3元，确认实收金额输入正确吗？")
                                         .arg(amount(tendered), amount(change), amount(Till::LargeChange)));
}

TFuKuanFSForm::CardOffer TShouYinForm::cardOffer()
{
    TFuKuanFSForm::CardOffer offer;
    // An empty offer is returned when the card cannot pay, when reading the balance fails, or when
    // there is no balance.
    if (!m_till->cardCanPay())
        return offer;
    std::optional<double> balance;
    try {
        balance = m_till->cardBalance();
    } catch (const std::exception& e) {
        fail(e);
        return offer;
    }
    if (!balance)
        return offer;
    offer.allowed = true;
    offer.returning = m_till->mode() == SaleMode::Return;
    offer.balance = *balance;
    // The payment dialog runs this later. Its messages have m_fuKuan as parent so they appear
    // above that dialog. The lock is checked again after a wrong password, because a failed check
    // may lock the card.
    offer.confirmPassword = [this]() {
        if (m_till->cardPasswordLocked()) {
            MessageBox::info(m_fuKuan, Till::cardLockedText());
            return false;
        }
        if (!m_till->cardHasPassword())
            return true;
        const std::optional<QString> typed = askCardPassword(m_fuKuan);
        if (!typed)
            return false;
        if (m_till->checkCardPassword(*typed))
            return true;
        MessageBox::info(m_fuKuan, m_till->cardPasswordLocked() ? Till::cardLockedText()
                                                                : QStringLiteral("会员卡密码错误"));
        return false;
    };
    return offer;
}

void TShouYinForm::onPayByMethods()
{
    const std::optional<Payment> payment = m_fuKuan->askPayment(m_till->saleTotal(), cardOffer());
    // The basket may have closed while the payment dialog was open; in that case nothing is
    // settled.
    if (!payment || !m_till->basketOpen())
        return;
    // The change check uses all five parts together. Example: cash 50 plus voucher 20 against a
    // total of 65 gives a change of 5.
    const double tendered = payment->cash + payment->voucher + payment->free + payment->bankCard + payment->cardPay;
    if (!changeConfirmed(tendered))
        return;
    SavedSale sale;
    try {
        sale =
            m_till->settleMethods(payment->cash, payment->voucher, payment->free, payment->bankCard, payment->cardPay);
    } catch (const std::exception& e) {
        fail(e);
        return;
    }
    finishSale(sale);
}

void TShouYinForm::finishSale(const SavedSale& sale)
{
    // This number is offered first in the reprint dialog.
    m_lastReceiptNo = sale.receiptNo;
    // Every settled transaction, whatever it was paid with, may have its receipt.
    if (MessageBox::ask(this, QStringLiteral("打印收银票据吗")))
        PrintReceipt(sale);
    // The lambda holds its own copy of the sale, so printing again from the saved dialog does not
    // depend on this call.
    m_jySave->showSaved(amount(sale.total), amount(sale.tendered), amount(sale.change),
                        [this, sale] { PrintReceipt(sale); });
    ResetForNextSale();
}

void TShouYinForm::onReprintReceipt()
{
    try {
        // The rights check sits inside the try because it may throw. A cancelled or blank number
        // does nothing.
        if (!m_till->operatorHolds(Rights::TillReprint)) {
            MessageBox::info(this, QStringLiteral("%1没有重打小票的权限").arg(Session::instance().operatorName()));
            focusCode();
            return;
        }
        const std::optional<QString> typed =
            askLine(this, QStringLiteral("ReprintDialog"), QStringLiteral("重打小票"),
                    QStringLiteral("请输入要重打的小票单号："), QLineEdit::Normal, m_lastReceiptNo);
        const QString number = typed ? typed->trimmed() : QString();
        if (!number.isEmpty()) {
            if (const std::optional<SavedSale> sale = SavedReceipts::load(number, m_till->database())) {
                // The reprint is logged before printing, so it is recorded even if the printer
                // fails.
                OperationLog::record(m_till->database(), {OperationLog::reprint(), number, {}, {}, {}});
                // A valid reprintedAt marks the receipt as a reprint; finishSale's calls leave it
                // at the default, which is an original print.
                PrintReceipt(*sale, Clock::now());
            }
            else
                MessageBox::info(this, QStringLiteral("没有单号为“%1”的已结算小票").arg(number));
        }
    } catch (const std::exception& e) {
        fail(e);
    }
    focusCode();
}

void TShouYinForm::onOpenDrawer()
{
    try {
        // PrintRetry::run receives the error text through the pointer the callback fills.
        PrintRetry::run(this, [this](QString* error) { return m_till->openDrawer(error); });
    } catch (const std::exception& e) {
        fail(e);
    }
    focusCode();
}

void TShouYinForm::PrintReceipt(const SavedSale& sale, const QDateTime& reprintedAt)
{
    try {
        // The receipt kind is read from the database each time; None prints nothing.
        switch (ReceiptPrinter::kind(m_till->database())) {
        case ReceiptPrinter::Kind::Text:
            PrintTextReceipt(sale, reprintedAt);
            break;
        case ReceiptPrinter::Kind::Report:
            PrintReportReceipt(sale, reprintedAt);
            break;
        case ReceiptPrinter::Kind::None:
            break;
        }
    } catch (const std::exception& e) {
        // The sale is already saved, so a print failure is only reported.
        fail(e); // the sale is saved; the till goes on to the next one
    }
}

void TShouYinForm::PrintTextReceipt(const SavedSale& sale, const QDateTime& reprintedAt)
{
    PrintRetry::run(this, [this, &sale, &reprintedAt](QString* error) {
        return ReceiptPrinter::printText(sale, m_till->database(), error, reprintedAt);
    });
}

void TShouYinForm::PrintReportReceipt(const SavedSale& sale, const QDateTime& reprintedAt)
{
    const QString templ = ReceiptTemplate::load(ReceiptTemplate::path(m_till->database()));
    // A card number that no longer exists is printed as no card.
    const bool hasCard = !sale.cardNo.isEmpty() && m_till->cardExists(sale.cardNo);
    ReceiptTemplate::DataSets sets =
        ReceiptTemplate::dataSets(sale, m_till->cardPoints(sale.cardNo), hasCard, m_till->database());
    // For a reprint the LB field of the first row of the header set gets " 重打" appended.
    if (reprintedAt.isValid()) {
        QVariantMap& header = sets[QStringLiteral("收银信息")][0];
        header[QStringLiteral("LB")] = header.value(QStringLiteral("LB")).toString() + QStringLiteral(" 重打");
    }
    // The render time is the current clock, while the figures come from the saved sale.
    const QString html = ReceiptTemplate::render(templ, sets, Clock::now());
    // With no preview hook set, the rendered receipt is dropped.
    if (m_reportPreview)
        m_reportPreview(html, ReceiptTemplate::page(templ));
}
