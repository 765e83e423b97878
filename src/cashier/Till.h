#pragma once

#include "cashier/ReturnLimits.h"
#include "cashier/TillTypes.h"
#include "common/PrinterPort.h"
#include "common/UserError.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class BasketModel;
class StatementCache;
class StoredBasket;

// A refusal meant for the cashier (a card whose discount is not a whole number, ...).
class TillError : public UserError
{
public:
    using UserError::UserError;
};

// The open transaction of the till: its receipt number, its basket, its member card and its
// figures, and the operations the sale screen runs on them.
//
// Every line is written to SYSPMX_TAB as it is rung up, under the open receipt number, with
// the basket's card, mode and discount beside it (StoredBasket); the header goes to SYJL_TAB
// only at settlement, together with the member credit, the stock and the card history in
// one transaction (Settlement). A receipt whose lines exist without a header is therefore an
// open basket, and openTransaction() brings it back, card and mode included, after the
// screen was left, the program closed or the machine crashed. What discount a line gets is
// PriceRules'.
//
// The total is always the sum of the lines' amounts, so what the customer pays is what the
// lines say, whatever order discounts and price changes came in.
class Till : public QObject
{
    Q_OBJECT

public:
    explicit Till(QObject* parent = nullptr, const QString& connection = QStringLiteral("myodbc"));
    ~Till() override;

    QSqlDatabase database() const;

    // --- the open transaction -------------------------------------------------------
    // Opens the next transaction: the open basket left behind, if there is one (with its
    // card, mode and discount), otherwise a new receipt number without card or discount,
    // in the mode in force. Clears the figures; keeps the rounding flag. Throws DbError.
    void openTransaction();
    // The database was replaced (a restore): the transaction, its basket and the last
    // sale's figures came from the old one and are dropped; openTransaction() starts anew.
    void forgetDatabase();
    bool isOpen() const { return !m_receiptNo.isEmpty() && !m_settled; }
    bool isSettled() const { return m_settled; }
    bool wasRecovered() const { return m_recovered; }
    QString receiptNo() const { return m_receiptNo; }

    // The basket counts as open from its first line (or a recovered basket) until the reset.
    bool basketOpen() const { return m_basketOpen; }
    const QVector<BasketLine>& lines() const { return m_lines; }
    BasketModel* model() const { return m_model; }

    double saleTotal() const { return m_total; }
    double tenderedAmount() const { return m_tendered; }
    double changeAmount() const { return m_change; }
    void setTenderedAmount(double amount);

    int discountPercent() const { return m_percent; } // the transaction discount, 100 = none
    const std::optional<MemberInfo>& member() const { return m_member; }
    QString cardNo() const { return m_member ? m_member->cardNo : QString(); }

    SaleMode mode() const { return m_mode; }
    // Sale or return; stored with the open basket. Throws DbError (the mode then stays).
    void setMode(SaleMode mode);
    bool rounding() const { return m_rounding; }
    void setRounding(bool on) { m_rounding = on; }
    QString assistant() const { return m_assistant; }
    void setAssistant(const QString& name) { m_assistant = name; }

    // Figures of the previous settled transaction.
    double lastTotal() const { return m_lastTotal; }
    double lastTendered() const { return m_lastTendered; }
    double lastChange() const { return m_lastChange; }

    // --- held baskets (TillHolding.cpp) ---------------------------------------------
    // "交易挂起": sets the open basket aside under its receipt number, with its card and
    // mode; openTransaction() then opens the next one. Throws TillError when there is no
    // line to hold.
    void holdTransaction();
    // "交易弹出": a held basket becomes the open transaction again. Throws TillError when
    // the open basket has lines, or the held one was recalled or settled meanwhile.
    void recallTransaction(const QString& receiptNo);

    // --- ringing up -----------------------------------------------------------------
    // Chooses one of the goods' model rows: the index, or nothing when cancelled.
    using ModelChooser = std::function<std::optional<int>(const QString& label, const QVector<ModelRow>& rows)>;

    enum AddResult { Added = 0, NoSuchGoods = -1, ChooserCancelled = -2 };
    // Looks the code up as goods number or barcode and appends one line of the quantity at
    // the discount in force. stock receives the stock to show: the first model row's for a
    // goods kept per model, the goods' own otherwise (0 when nothing matched).
    // Throws DbError or GoodsCode::Ambiguous; then nothing was added.
    int addGoodsLine(const QString& code, int quantity, const ModelChooser& chooser, int* stock = nullptr);

    // The goods a code stands for (GoodsCode's rule): its model rows, or one row without model.
    // Throws GoodsCode::Ambiguous for a barcode shared by two goods.
    QVector<GoodsRow> findGoods(const QString& code) const;

    // The discount a line of this goods gets now: the lowest of the transaction discount,
    // the member price when the card asks for it and the promotion while it runs.
    int linePercent(const GoodsRow& goods) const;
    static bool promotionRuns(const QVariant& on, const QVariant& first, const QVariant& last, const QDateTime& now);

    // Gives every line the discount and recomputes its amount, in one transaction.
    void repriceAllLines(int percent);
    // Gives every line the discount the price rules give it now, in one transaction.
    void repriceByRules();
    bool deleteLine(int row);                // F3; false when there is no such line
    void cancelTransaction();                // F8: all lines go, the receipt number stays
    bool changePrice(int row, double price); // F7
    QVector<ModelRow> modelsOf(const QString& goodsNo) const;
    bool changeModel(int row, const ModelRow& model);

    // --- a return against a sale ----------------------------------------------------
    // The sale the open return takes back, empty for a sale or a return without receipt.
    QString returnOf() const { return m_returnOf; }
    // The sale's lines with what is left to return. Throws TillError (no such sale), DbError.
    QVector<ReturnLimits::Line> returnableLines(const QString& saleNo) const;
    // Takes back quantity of line index of that sale, at the price paid, in return mode. The
    // sale's card comes with its first line. Throws TillError past what is left, for another
    // sale than the basket's, or beside lines taken back without receipt; DbError.
    void addReturnLine(const QString& saleNo, int index, int quantity);
    // A return without receipt is refunded at today's price; it needs this right.
    static constexpr int ReturnWithoutReceiptRight = 47;

    // --- member card ----------------------------------------------------------------
    static bool cardExists(const QString& cardNo, const QSqlDatabase& db);
    bool cardExists(const QString& cardNo) const { return cardExists(cardNo, database()); }
    // Attaches the card and reprices the basket by the price rules. Throws TillError
    // (nothing changes) when the card is gone, not in state "正常", past the end of its
    // "期限消费" period, or its discount is not a whole number.
    void attachCard(const QString& cardNo);
    // The card dialog was cancelled: no card, discount 100, every line back at 100.
    void detachCard();
    // Member label texts "卡号：…" … "积分：…", bare captions without a card.
    QStringList memberLabels() const;
    static QStringList bareMemberLabels();

    // --- settlement -----------------------------------------------------------------
    // Saves the transaction with these payment amounts: header, member credit with points,
    // stock of goods and models, and the card-history row, all or nothing. The basket stays
    // on show (for the receipt) until openTransaction(). Throws DbError.
    SavedSale saveTransaction(const Payment& payment);
    // Single amount: cash of a customer without card, member cash with one.
    SavedSale settleSingle(double tendered);
    // Several methods: cash, voucher, free of charge, bank card, and the part paid from the
    // attached card's balance. Every amount is zero or more (TillError otherwise).
    SavedSale settleMethods(double cash, double voucher, double free, double bankCard, double cardPay = 0);

    // Paying from the attached card: only "储值卡" and "储折卡" hold money to spend.
    bool cardCanPay() const;
    // The attached card's balance as stored, nothing when it is not a usable number.
    std::optional<double> cardBalance() const;
    bool cardHasPassword() const;
    // Counts wrong passwords: after MaxCardPasswordTries in a row the card may not pay for the
    // rest of this basket, so a password cannot be guessed at the till.
    bool checkCardPassword(const QString& typed);
    static QString cardLockedText();
    bool cardPasswordLocked() const { return m_cardPasswordFailures >= MaxCardPasswordTries; }
    static constexpr int MaxCardPasswordTries = 5;
    // A change above this asks the cashier to confirm the tendered amount.
    static constexpr double LargeChange = 10000;

    // Points the card holds now (0 when there is no such card).
    double cardPoints(const QString& cardNo) const;

    // Whether the operator on duty holds the right (RIGHT_TAB). Throws DbError.
    bool operatorHolds(int right) const;

    // "开钱箱": pulses the cash drawer through the receipt printer without a sale. An opening
    // that reached the printer is logged, so the shift report counts it; one that did not is
    // not (error says why). Throws TillError without the right, DbError.
    PrinterPort::Result openDrawer(QString* error = nullptr);

    // Names for the shop-assistant list, in stored order.
    QStringList staffNames() const;

    static QString modeText(SaleMode mode); // "销售" / "退货"

Q_SIGNALS:
    void changed();  // total, card, lines: the screen refreshes its labels
    void activity(); // something was written (the idle checkpoint waits for quiet)

private:
    // Opens this basket left open or recalled, or a new receipt when it is empty.
    void openBasket(const QString& recovered);
    void recompute();
    // A line just stored in the basket joins the screen's list and the totals.
    void showAppended(const BasketLine& line);
    int currentBranch() const;
    void ensureEditable() const;
    std::optional<MemberInfo> readMember(const QString& cardNo) const;
    // The transaction discount a card brings: its own for "会员折扣", otherwise 100.
    // Throws TillError when that discount is not a whole number.
    static int memberPercent(const MemberInfo& member);
    // Refuses a card that may not be used today (state, end of its period).
    void checkCardUsable(const MemberInfo& member) const;
    bool promotionRunsNow() const;
    // The lines as the rules price them with this card; throws TillError on goods whose
    // stored percentages are not usable.
    QVector<BasketLine> repricedLines(const std::optional<MemberInfo>& member, int percent) const;
    // Writes the lines' discounts and the basket's state together, then takes them over.
    void storeRepricing(const QVector<BasketLine>& lines, const std::optional<MemberInfo>& member, int percent);
    void saveState();
    void readCardExtras(const QString& cardNo);

    QString m_connection;
    StatementCache* m_sql; // the connection's own
    std::unique_ptr<StoredBasket> m_basket;
    QVariant m_cardPassword; // PW of the attached card, as stored
    int m_cardPasswordFailures = 0; // wrong card passwords in a row in this basket
    BasketModel* m_model = nullptr;
    QString m_receiptNo;
    bool m_recovered = false;
    bool m_basketOpen = false;
    bool m_settled = false; // saved; the basket stays on show until the next transaction
    QVector<BasketLine> m_lines;
    double m_total = 0;
    double m_tendered = 0;
    double m_change = 0;
    int m_percent = 100;
    std::optional<MemberInfo> m_member;
    SaleMode m_mode = SaleMode::Sale;
    bool m_rounding = true;
    QString m_assistant;
    QString m_returnOf;
    double m_lastTotal = 0;
    double m_lastTendered = 0;
    double m_lastChange = 0;
};
