/*
 * Computes EAN-13 check digits and hands out in-store barcodes beginning with 2. assign reads the
 * goods row, tries the code built from its goods number, and otherwise counts up from the highest
 * in-store code stored, checking each candidate against both barcodes and goods numbers. The read,
 * the search and the write share one transaction that commits only after the barcode is written.
 */
#include "goods/Ean13.h"

#include "common/UserError.h"
#include "data/ChangeMarks.h"
#include "data/Sql.h"
#include "data/Transaction.h"

namespace {

bool allDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        // Only ASCII 0 to 9 pass; other Unicode digits are refused.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString withCheckDigit(const QString& twelve)
{
    return twelve + QString::number(Ean13::checkDigit(twelve));
}

// A code is taken when any goods has it as barcode or as goods number (a number wins over
// a barcode when a code is scanned, so such a barcode could never be read).
bool taken(const QSqlDatabase& db, const QString& code)
{
    return Sql::scalar(db,
                       QStringLiteral("SELECT 1 WHERE EXISTS (SELECT 1 FROM SP_INFO WHERE TXM = ?) "
                                      "OR EXISTS (SELECT 1 FROM SP_INFO WHERE BH = ?)"),
                       {code, code})
        .isValid();
}

} // namespace

namespace Ean13 {

int checkDigit(const QString& twelveDigits)
{
    if (twelveDigits.size() != 12 || !allDigits(twelveDigits))
        return -1;
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += twelveDigits.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    // The outer % 10 turns a sum that is already a multiple of ten into 0 rather than 10.
    return (10 - sum % 10) % 10;
}

bool isValid(const QString& code)
{
    return code.size() == 13 && allDigits(code) && checkDigit(code.left(12)) == code.at(12).digitValue();
}

std::optional<QString> fromGoodsNumber(const QString& goodsNo)
{
    if (goodsNo.size() > 11 || !allDigits(goodsNo))
        return std::nullopt;
    // Goods number "123" gives "200000000123"; the weighted sum is 2 + 3 + 2 + 9 = 16, so the code
    // is "2000000001234". An empty number fails allDigits and gives nothing.
    return withCheckDigit(QLatin1Char('2') + goodsNo.rightJustified(11, QLatin1Char('0')));
}

QString assign(const QSqlDatabase& db, const QString& goodsNo)
{
    Transaction tx(db);
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT TXM FROM SP_INFO WHERE BH = ?"), {goodsNo});
    if (!q.next())
        throw UserError(QStringLiteral("商品“%1”不存在").arg(goodsNo));
    // A barcode of only spaces counts as none.
    if (!q.value(0).toString().trimmed().isEmpty())
        throw UserError(QStringLiteral("商品“%1”已有条形码“%2”").arg(goodsNo, q.value(0).toString().trimmed()));

    std::optional<QString> code = fromGoodsNumber(goodsNo);
    if (!code || taken(db, *code)) {
        // Past the highest in-store number already given; 2 followed by eleven digits.
        const QString highest =
            Sql::scalar(db,
                        QStringLiteral("SELECT MAX(SUBSTR(TXM, 1, 12)) FROM SP_INFO WHERE LENGTH(TXM) = 13 "
                                       "AND TXM GLOB '2[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]'"))
                .toString();
        // The prefixes compared are all 12 digits long, so MAX over text equals MAX over numbers.
        // With no in-store code stored, the search starts at 200000000001.
        qlonglong next = highest.isEmpty() ? 200000000001LL : highest.toLongLong() + 1;
        for (;; ++next) {
            // Running past the prefix-2 range throws rather than spilling into prefix 3.
            if (next > 299999999999LL)
                throw UserError(QStringLiteral("店内条码已用完"));
            code = withCheckDigit(QString::number(next));
            if (!taken(db, *code))
                break;
        }
    }
    ChangeMarks::update(db, QStringLiteral("SP_INFO"), QStringLiteral("TXM = ?"), QStringLiteral("BH = ?"),
                        {*code, goodsNo});
    tx.commit();
    return *code;
}

} // namespace Ean13
