/*
 * Imports goods into SP_INFO from a nine-column sheet, either streamed from a file by
 * SpreadsheetReader or given whole as a Sheet. Both entry points open one outer Transaction and
 * feed rows in order to a RowImporter that fills a shared ImportResult: blank rows pass silently,
 * rows with an unknown category or unit are counted as skipped, and the first refused row stops
 * the run. Each accepted row is inserted with its opening stock inside its own Transaction. The
 * outer one is committed unless the run was cancelled or the file was unreadable or misshapen, and
 * finishMessage then composes the texts shown.
 */
#include "goods/GoodsImporter.h"

#include "common/MessageText.h"
#include "common/TextFormat.h"
#include "data/ChangeMarks.h"
#include "data/DbError.h"
#include "data/GoodsInitials.h"
#include "data/Sequences.h"
#include "data/Sql.h"
#include "data/TableSpecs.h"
#include "data/Transaction.h"
#include "goods/GoodsFields.h"
#include "goods/StockLedger.h"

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

QString cancelledText()
{
    return QStringLiteral("导入已取消，本次导入的商品均未保存");
}

namespace {

// One "\n第N行：reason" line per skipped row, shared by details and fullDetails.
QString skippedLine(const SkippedRow& s)
{
    return QStringLiteral("\n第%1行：%2").arg(s.row).arg(s.reason);
}

// Dictionary look-ups cached for the run: a large sheet names the same few categories
// and units over and over.
class Lookup
{
public:
    Lookup(const QSqlDatabase& db, const QString& sql) : m_db(db), m_sql(sql) {}

    // A miss is cached as an empty optional too, so an unknown category is queried once per run
    // however many rows name it; the key is the cell untrimmed, so " 食品" and "食品" are separate
    // lookups.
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

// Captions in sheet column order; they name columns in refusals and let a heading row be
// recognised by its first cell.
const QStringList& captions()
{
    static const QStringList list = {QStringLiteral("商品类别"), QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                                     QStringLiteral("条形码"),   QStringLiteral("规格型号"), QStringLiteral("单位"),
                                     QStringLiteral("数量"),     QStringLiteral("零售价"),   QStringLiteral("进货价")};
    return list;
}

// The rows of one import, inside one transaction.
class RowImporter
{
public:
    // The branch is read once per run; both lookups take the lowest rowid when a name repeats in
    // its dictionary.
    RowImporter(const QSqlDatabase& db, ImportResult* result)
        : m_db(db), m_result(result), m_branch(ChangeMarks::ownBranch(db)),
          m_categories(db, QStringLiteral("SELECT BH FROM SPFL_TAB WHERE LM = ? ORDER BY rowid LIMIT 1")),
          m_units(db, QStringLiteral("SELECT BH FROM DW_TAB WHERE MC = ? ORDER BY rowid LIMIT 1"))
    {
    }

    // False when the row stopped the import (result says why).
    bool add(int row, const QStringList& cells)
    {
        // row is zero-based, messages use sheet rows: row 0 is sheet row 1. cells.at below needs
        // at least nine cells, which the column-count checks of both callers provide.
        const int sheetRow = row + 1;
        // A row of nothing but whitespace is neither imported nor counted as skipped.
        bool blank = true;
        for (const QString& cell : cells)
            blank = blank && cell.trimmed().isEmpty();
        if (blank)
            return true;
        // A cell past the reader's cap came cut: the row is refused, never stored cut.
        for (int c = 0; c < ColumnCount; ++c) {
            if (cells.at(c).size() > SpreadsheetReader::Limits::MaxCellChars)
                return stop(sheetRow, QStringLiteral("“%1”超过%2个字符，不能导入")
                                          .arg(captions().at(c))
                                          .arg(SpreadsheetReader::Limits::MaxCellChars));
        }

        const QString categoryName = cells.at(0);
        const std::optional<qlonglong> category = m_categories.find(categoryName);
        if (!category) {
            // A heading row names the column, not a category: passed over without a word.
            if (!(row == 0 && categoryName == captions().at(0)))
                skip(sheetRow, QStringLiteral("商品类别“%1”不存在").arg(MessageText::excerpt(categoryName)));
            return true;
        }
        // The unit is looked up only after the category, so a row with both unknown is listed with
        // the category reason alone.
        const std::optional<qlonglong> unit = m_units.find(cells.at(5));
        if (!unit) {
            skip(sheetRow, QStringLiteral("单位“%1”不存在").arg(MessageText::excerpt(cells.at(5))));
            return true;
        }

        // Category and unit are left out because they already matched the dictionaries; the first
        // field with a control character sets the refusal, and an empty goods number is checked
        // only when none did.
        QString refusal;
        for (int c : {1, 2, 3, 4, 6, 7, 8}) {
            refusal = GoodsFields::controlCharacterRefusal(captions().at(c), cells.at(c));
            if (!refusal.isEmpty())
                break;
        }
        if (refusal.isEmpty() && cells.at(1).trimmed().isEmpty())
            refusal = QStringLiteral("商品编号为空");
        // These 21 values match the first 21 names of columns() in order, and the three numbers
        // appended below fill KC, LSJ and JHJ at 21 to 23. CXZK and HYZK start at 100, so the
        // list's member and promotion prices (LSJ * factor / 100) equal retail for new goods.
        // Texts are stored as read, untrimmed.
        QVariantList binds = {m_branch,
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
        // Parses quantity, retail and purchase price in turn and stops at the first failure; an
        // earlier refusal skips the loop, and the import then stops on it.
        for (int c = 6; c < 9 && refusal.isEmpty(); ++c) {
            const std::optional<double> number = TextFormat::parseNumber(cells.at(c));
            if (!number)
                refusal = cells.at(c).trimmed().isEmpty()
                              ? QStringLiteral("“%1”为空").arg(captions().at(c))
                              : QStringLiteral("“%1”不是数字：%2").arg(captions().at(c), MessageText::excerpt(cells.at(c)));
            else
                binds << *number;
        }
        if (refusal.isEmpty()) {
            try {
                // The row is written with no stock; its opening stock arrives through the ledger.
                const double opening = binds.at(OpeningStock).toDouble();
                binds[OpeningStock] = 0.0;
                // The insert and the ledger receipt go in one Transaction committed only when both
                // succeed; a zero quantity writes no ledger entry, while a negative one does.
                Transaction tx(m_db);
                QStringList written = columns();
                GoodsInitials::complete(written, binds);
                ChangeMarks::insert(m_db, QStringLiteral("SP_INFO"), written, binds);
                if (opening != 0)
                    StockLedger(m_db).receive(cells.at(1), QVariant(), opening);
                tx.commit();
                ++m_result->imported;
                return true;
            } catch (const DbError& e) {
                // A key violation is reported as a duplicate goods number; any other database
                // error keeps its own text. Either one stops the import.
                refusal = e.isKeyViolation() ? QStringLiteral("商品编号“%1”已存在").arg(MessageText::excerpt(cells.at(1))) : e.text();
            }
        }
        return stop(sheetRow, refusal);
    }

private:
    // Returning false is what makes both callers end their row loop.
    bool stop(int sheetRow, const QString& refusal)
    {
        m_result->status = ImportResult::Status::Stopped;
        m_result->stoppedAtRow = sheetRow;
        m_result->message = QStringLiteral("第%1行导入失败：%2").arg(sheetRow).arg(refusal);
        return false;
    }

    static constexpr int OpeningStock = 21; // KC in columns()

    static const QStringList& columns()
    {
        static const QStringList list = {
            QStringLiteral("QYBH"), QStringLiteral("YSC"),  QStringLiteral("SFCX"), QStringLiteral("SFDZ"),
            QStringLiteral("SFJF"), QStringLiteral("BJSL"), QStringLiteral("BZQ"),  QStringLiteral("JJ"),
            QStringLiteral("CXZK"), QStringLiteral("HYZK"), QStringLiteral("SPCD"), QStringLiteral("PDSL"),
            QStringLiteral("SFPD"), QStringLiteral("LBBH"), QStringLiteral("LBMC"), QStringLiteral("BH"),
            QStringLiteral("MC"),   QStringLiteral("TXM"),  QStringLiteral("GG"),   QStringLiteral("DWBH"),
            QStringLiteral("DWMC"), QStringLiteral("KC"),   QStringLiteral("LSJ"),  QStringLiteral("JHJ")};
        return list;
    }

    // Every skip is counted and appended to fullDetails, but only the first ListedSkips (20) go
    // into skippedRows.
    void skip(int sheetRow, const QString& reason)
    {
        ++m_result->skipped;
        if (m_result->skippedRows.size() < ListedSkips)
            m_result->skippedRows.append({sheetRow, reason});
        m_result->fullDetails += skippedLine({sheetRow, reason});
    }

    QSqlDatabase m_db;
    ImportResult* m_result;
    int m_branch;
    Lookup m_categories;
    Lookup m_units;
};

// The end message stays the plain outcome; how many goods came in and the first rows passed
// over go under it, the rest counted (the full list goes to fullDetails, for a file).
void finishMessage(ImportResult* result)
{
    // Only a finished run gets the done text; a stopped one keeps the message set by stop.
    if (result->status == ImportResult::Status::Done)
        result->message = doneText();
    QString details = QStringLiteral("共导入%1个商品。").arg(result->imported);
    if (result->skipped > 0) {
        details += QStringLiteral("\n跳过%1行：").arg(result->skipped);
        // The count heading is put before the skip lines gathered in fullDetails; details then
        // gets only the listed ones.
        result->fullDetails = details + result->fullDetails;
        for (const SkippedRow& s : result->skippedRows)
            details += skippedLine(s);
        // With 25 skips details lists 20 and counts the other 5; with 12 all are listed and
        // fullDetails is cleared as redundant.
        if (result->skipped > result->skippedRows.size())
            details += QStringLiteral("\n……另有%1行未列出，可保存全文查看").arg(result->skipped - result->skippedRows.size());
        else
            result->fullDetails.clear(); // every row is listed already
    }
    result->details = details;
}

// A result holding only status and message, with every count zero.
ImportResult refused(ImportResult::Status status, const QString& message)
{
    ImportResult result;
    result.status = status;
    result.message = message;
    return result;
}

} // namespace

// Progress is called with (0, total) once the shape is known, with zero for both while the reader
// reports in its last callback, and after every hundredth row and the last; with 250 rows that is
// at 100, 200 and 250.
ImportResult importFile(const QString& path, const QSqlDatabase& db, const Progress& progress)
{
    // No file named is a file that cannot be opened.
    if (path.trimmed().isEmpty())
        return refused(ImportResult::Status::NoFile, cannotReadText());

    ImportResult result;
    Transaction tx(db);
    RowImporter importer(db, &result);
    int total = 0;
    bool wrongShape = false;
    bool cancelled = false;
    SpreadsheetReader::Failure failure;
    const SpreadsheetReader::Outcome outcome = SpreadsheetReader::stream(
        path,
        [&](int columns, int rows) {
            total = rows;
            // On the wrong column count the callback returns false, so no row reaches the
            // importer.
            wrongShape = columns != ColumnCount;
            if (!wrongShape && progress && !progress(0, total))
                cancelled = true;
            return !wrongShape && !cancelled;
        },
        [&](int row, const QStringList& cells) {
            if (!importer.add(row, cells))
                return false;
            if (progress && (row % 100 == 99 || row + 1 == total) && !progress(row + 1, total)) {
                cancelled = true;
                return false;
            }
            return true;
        },
        &failure,
        [&](int) {
            if (progress && !progress(0, 0))
                cancelled = true;
            return !cancelled;
        });

    if (cancelled) // the transaction goes back with every row of this import
        return refused(ImportResult::Status::Cancelled, cancelledText());
    // A file that cannot be opened at all keeps the window's own words; every other refusal
    // says what is wrong with the file (empty, damaged, not a spreadsheet, over a cap).
    if (outcome == SpreadsheetReader::Outcome::Failed)
        return refused(ImportResult::Status::CannotRead,
                       failure.kind == SpreadsheetReader::Failure::Kind::CannotOpen ? cannotReadText() : failure.text);
    if (wrongShape)
        return refused(ImportResult::Status::WrongColumnCount, wrongColumnsText());
    // A stopping row failed alone (SQLite undoes just that statement): the rows before stay.
    tx.commit();
    finishMessage(&result);
    return result;
}

// No progress and no cancelling: rows run until the first refusal, and the rows before it are
// committed.
ImportResult importSheet(const Sheet& sheet, const QSqlDatabase& db)
{
    if (sheet.columnCount != ColumnCount)
        return refused(ImportResult::Status::WrongColumnCount, wrongColumnsText());
    ImportResult result;
    Transaction tx(db);
    RowImporter importer(db, &result);
    for (int r = 0; r < sheet.rows.size(); ++r) {
        if (!importer.add(r, sheet.rows.at(r)))
            break;
    }
    tx.commit();
    finishMessage(&result);
    return result;
}

} // namespace GoodsImporter
