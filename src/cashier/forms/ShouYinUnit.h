#pragma once

#include "cashier/ReceiptTemplate.h"
#include "cashier/TillTypes.h"
#include "cashier/forms/FuKuanFSUnit.h"

#include <QDateTime>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class ReturnLinesDialog;
class TGengGaiDJForm;
class TJYSaveForm;
class TShangPinCXDM;
class TShangPinCXForm;
class TShuaKaForm;
class TSYZFForm;
class TXuanXHForm;
class Till;
class TillHotKeys;

// The till "前台收银": ringing up by code or barcode, quantities, models and prices, the
// member card, sale or return, the shop assistant, settlement in one amount or over several
// methods, the receipt and the next transaction. The hot keys F1 to F9 and F12 reach it
// wherever the focus is while it is shown.
class TShouYinForm : public QWidget
{
    Q_OBJECT

public:
    // lookupDM: the goods lookup's data module; one of its own is made when null. The
    // shop database must be open.
    explicit TShouYinForm(QWidget* parent = nullptr, TShangPinCXDM* lookupDM = nullptr);
    ~TShouYinForm() override;

    Till* till() const { return m_till; }

    // The dialogs the screen opens, made once with it.
    TShuaKaForm* ShuaKaForm() const { return m_shuaKa; }
    TFuKuanFSForm* FuKuanFSForm() const { return m_fuKuan; }
    TSYZFForm* SYZFForm() const { return m_syzf; }
    TXuanXHForm* XuanXHForm() const { return m_xuanXH; }
    TGengGaiDJForm* GengGaiDJForm() const { return m_gengGai; }
    TJYSaveForm* JYSaveForm() const { return m_jySave; }
    TShangPinCXForm* ShangPinCXForm() const { return m_lookup; }
    ReturnLinesDialog* returnLinesDialog() const { return m_returnLines; }

    // The report receipt is shown here; by default in a print preview.
    using ReportPreview = std::function<void(const QString& html, const ReceiptTemplate::Page& page)>;
    void setReportPreview(ReportPreview preview) { m_reportPreview = std::move(preview); }
    // F12 / "换收银员:F12": the shift handover window, connected by the program.
    void setHandoverCallback(std::function<void()> callback) { m_handover = std::move(callback); }

    // The shop database was replaced (a restore): the receipt number, the basket and the
    // staff list are read again from the new one.
    void databaseReplaced();

    // The handlers, public for the hot keys and tests.
    void ResetForNextSale();
    void onDeleteLine();                        // F3 delete line
    void onMemberCard();                        // F4 member card
    void onGoodsLookup();                       // F6 goods lookup
    void onChangeModel();                       // change model
    void onBackOffice();                        // back office
    void onChangePrice();                       // F7 change price
    void onCancelTransaction();                 // F8 cancel transaction
    void onHoldTransaction();                   // F9 hold the basket (ShouYinHolding.cpp)
    void onRecallTransaction();                 // F5 recall a held basket
    void onChangeCashier();                     // F12 change cashier
    void onLeaveTill();                         // leave the till
    void onPayByMethods();                      // several payment methods
    void ShowMemberCard(const QString& cardNo); // attach the card, show the member, reprice
    void ClearMemberInfo();                     // member labels back to their captions
    void onReprintReceipt();                    // "重打小票": a past receipt by its number, under a right
    void onOpenDrawer();                        // "开钱箱" (Alt+K): the drawer without a sale, under a right
    // By parameter 5; a reprint (reprintedAt valid) is marked as one.
    void PrintReceipt(const SavedSale& sale, const QDateTime& reprintedAt = QDateTime());
    void PrintTextReceipt(const SavedSale& sale, const QDateTime& reprintedAt = QDateTime());
    void PrintReportReceipt(const SavedSale& sale, const QDateTime& reprintedAt = QDateTime());

Q_SIGNALS:
    void mainWindowRequested();
    void handoverRequested();

protected:
    void showEvent(QShowEvent* event) override; // FormShow
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillStaff();
    void buildScreen();
    void FormCreate();
    void hotKey(int key);
    void onCodeEntered();
    // In return mode a sale's receipt number typed as the code offers its lines; true then.
    bool offerReturnLines(const QString& code);
    void onQuantityEntered();
    void onTenderedEntered();
    void onSaleMode();
    void onReturnMode();
    void onCurrentLineChanged();
    void showTotals();
    void showChange();
    // The change label while no money is tendered, as a new transaction opens with it.
    static QString changeAtRest() { return QStringLiteral("找零金额：     0.00 元"); }
    void showMember();
    void finishSale(const SavedSale& sale);
    void setTillMode(SaleMode mode);
    // True when the change is ordinary, or the cashier confirmed a large one.
    bool changeConfirmed(double tendered);
    TFuKuanFSForm::CardOffer cardOffer();
    int currentLine() const;
    void focusCode();
    void fail(const std::exception& error);

    Till* m_till;
    TillHotKeys* m_hotKeys;
    ReportPreview m_reportPreview;
    std::function<void()> m_handover;
    QString CurrentGoodsCode;
    QString m_lastReceiptNo; // offered first by "重打小票"

    TShuaKaForm* m_shuaKa;
    TSYZFForm* m_syzf;
    TFuKuanFSForm* m_fuKuan;
    TXuanXHForm* m_xuanXH;
    TGengGaiDJForm* m_gengGai;
    TJYSaveForm* m_jySave;
    TShangPinCXForm* m_lookup;
    ReturnLinesDialog* m_returnLines;

    QTableView* m_grid;
    QLineEdit* m_code;
    QLineEdit* m_quantity;
    QLineEdit* m_stock;
    QLineEdit* m_tendered;
    QLineEdit* m_discount;
    QLineEdit* m_cardNo;
    QLineEdit* m_receiptNo;
    QLabel* m_totalLabel;
    QLabel* m_tenderedCaption;
    QLabel* m_changeLabel;
    QLabel* m_onDuty;
    QLabel* m_lastTotalLabel;
    QLabel* m_lastTenderedLabel;
    QLabel* m_lastChangeLabel;
    QList<QLabel*> m_memberLabels;
    QRadioButton* m_sale;
    QRadioButton* m_return;
    QCheckBox* m_rounding;
    QComboBox* m_assistant;
};
