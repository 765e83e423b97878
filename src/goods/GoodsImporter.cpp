#include "goods/GoodsImporter.h"

#include "common/TextFormat.h"
#include "data/ChangeMarks.h"
#include "data/DbError.h"
#include "data/Sequences.h"
#include "data/Sql.h"
#include "data/TableSpecs.h"
#include "data/Transaction.h"

#include <QHash>
#include <optional>

namespace GoodsImporter {

QString cannotReadText()
{
    return QStringLiteral("请安装Excel软件,并确认文件正确");
}

QString wrongColumnsText()
{
    return QStringLiteral("Excel商品表列数不等于9,格式错误");
}

QString doneText()
{
    return QStringLiteral("导入完成!");
}

namespace {

// Dictionary look-ups cached for the run: a large sheet names the same few categories
// and units over and over.
class Lookup
{
public:
    Lookup(const QSqlDatabase& db, const QString& sql) : m_db(db), m_sql(sql) {}

    std::optional<qlonglong> find(const QString& name)
    {
        const auto it = m_cache.constFind(name);
        if (it != m_cache.constEnd())
            return *it;
        const QVariant v = Sql::scalar(m_db, m_sql, {name});
        std::optional<qlonglong> result;
        if (!v.isNull())
            result = v.toLongLong();
        m_cache.insert(name, result);
        return result;
    }

private:
    QSqlDatabase m_db;
    QString m_sql;
    QHash<QString, std::optional<qlonglong>> m_cache;
};

QString rowFailure(int row, const QString& reason)
{
    return QStringLiteral("第%1行导入失败：%2").arg(row).arg(reason);
}

} // namespace

ImportResult importFile(const QString& path, const QSqlDatabase& db)
{
    Sheet sheet;
    if (path.trimmed().isEmpty() || !SpreadsheetReader::read(path, &sheet)) {
        ImportResult result;
        result.status = ImportResult::Status::CannotRead;
        result.message = cannotReadText();
        return result;
    }
    return importSheet(sheet, db);
}

ImportResult importSheet(const Sheet& sheet, const QSqlDatabase& db)
{
    ImportResult result;
    if (sheet.columnCount != ColumnCount) {
        result.status = ImportResult::Status::WrongColumnCount;
        result.message = wrongColumnsText();
        return result;
    }

    const int branch = ChangeMarks::ownBranch(db);
    Lookup categories(db, QStringLiteral("SELECT BH FROM SPFL_TAB WHERE LM = ? ORDER BY rowid LIMIT 1"));
    Lookup units(db, QStringLiteral("SELECT BH FROM DW_TAB WHERE MC = ? ORDER BY rowid LIMIT 1"));
    const QStringList columns = {
        QStringLiteral("QYBH"), QStringLiteral("YSC"),  QStringLiteral("SFCX"), QStringLiteral("SFDZ"),
        QStringLiteral("SFJF"), QStringLiteral("BJSL"), QStringLiteral("BZQ"),  QStringLiteral("JJ"),
        QStringLiteral("CXZK"), QStringLiteral("HYZK"), QStringLiteral("SPCD"), QStringLiteral("PDSL"),
        QStringLiteral("SFPD"), QStringLiteral("LBBH"), QStringLiteral("LBMC"), QStringLiteral("BH"),
        QStringLiteral("MC"),   QStringLiteral("TXM"),  QStringLiteral("GG"),   QStringLiteral("DWBH"),
        QStringLiteral("DWMC"), QStringLiteral("KC"),   QStringLiteral("LSJ"),  QStringLiteral("JHJ")};
    const QStringList numberCaptions = {QStringLiteral("数量"), QStringLiteral("零售价"), QStringLiteral("进货价")};

    // One transaction for speed; a refused row fails alone (SQLite undoes just that
    // statement), so committing afterwards keeps exactly the rows before it.
    Transaction tx(db);
    for (int r = 0; r < sheet.rows.size(); ++r) {
        const QStringList& cells = sheet.rows.at(r);
        const int sheetRow = r + 1;
        const QString categoryName = cells.at(0);
        const std::optional<qlonglong> category = categories.find(categoryName);
        if (!category) {
            ++result.skipped;
            continue;
        }
        const std::optional<qlonglong> unit = units.find(cells.at(5));
        if (!unit) {
            ++result.skipped;
            continue;
        }

        QVariantList binds = {branch,
                              0,
                              1,
                              1,
                              1,
                              1,
                              0,
                              QStringLiteral(""),
                              100,
                              100,
                              QStringLiteral(""),
                              0,
                              0,
                              *category,
                              categoryName,
                              cells.at(1),
                              cells.at(2),
                              cells.at(3),
                              cells.at(4),
                              *unit,
                              cells.at(5)};
        QString refusal;
        for (int c = 6; c < 9 && refusal.isEmpty(); ++c) {
            const std::optional<double> number = TextFormat::parseNumber(cells.at(c));
            if (!number)
                refusal = cells.at(c).trimmed().isEmpty()
                              ? QStringLiteral("“%1”为空").arg(numberCaptions.at(c - 6))
                              : QStringLiteral("“%1”不是数字：%2").arg(numberCaptions.at(c - 6), cells.at(c));
            else
                binds << *number;
        }
        if (refusal.isEmpty() && cells.at(1).trimmed().isEmpty())
            refusal = QStringLiteral("商品编号为空");
        if (refusal.isEmpty()) {
            try {
                ChangeMarks::insert(db, QStringLiteral("SP_INFO"), columns, binds);
                ++result.imported;
                continue;
            } catch (const DbError& e) {
                refusal = e.isKeyViolation() ? QStringLiteral("商品编号“%1”已存在").arg(cells.at(1)) : e.text();
            }
        }
        tx.commit();
        result.status = ImportResult::Status::Stopped;
        result.stoppedAtRow = sheetRow;
        result.message = rowFailure(sheetRow, refusal);
        return result;
    }
    tx.commit();
    result.message = doneText();
    return result;
}

} // namespace GoodsImporter
