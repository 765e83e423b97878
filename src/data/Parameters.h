#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Reading the shop's settings (PARAMS_TAB rows 1 to 19) at the moment they are needed, so
// a saved change takes effect at the next use. A missing row reads as null: "否" for a
// yes/no setting and empty text otherwise.
namespace Parameters {

enum Id {
    AutoBackup = 1,
    CardHotKey = 2,
    PrintAfterSave = 3,
    PrintAccountCopy = 4,
    ReceiptPrinter = 5,
    ShopName = 6,
    Footer1 = 7,
    Footer2 = 8,
    DefaultNote = 10,
    BirthdayReminder = 11,
    StockAlarm = 12,
    Points = 13,
    Rounding = 14,
    CustomerDisplay = 15,
    Promotion = 16,
    CashDrawer = 17,
    PromotionExcludesGoods = 18,
    ReplicationMinutes = 19,
};

QVariant value(int id, int which, const QSqlDatabase& db); // which: 1, 2 or 3
QVariant value(int id, int which = 1);
QString text(int id, int which = 1);
bool isYes(int id); // VALUE1 equals "是"

inline QString yes() { return QStringLiteral("是"); }
inline QString no() { return QStringLiteral("否"); }

} // namespace Parameters
