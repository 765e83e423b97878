/*
 * Table model over SP_INFO for the goods grid. load builds one query for a category or a single
 * goods, computing stock value, purchase value, member price and promotion price in the SELECT. It
 * passes that query and the numeric columns' names to m_rows, which pages the result and supplies
 * both cell values and column sums. data and headerData read through value and sum, and toHtml
 * prints the loaded rows with a totals line. Every load and clear resets the model.
 */
#include "goods/GoodsListModel.h"

#include "common/ColumnRoles.h"
#include "common/TextFormat.h"

// The connection is kept by name and looked up on each load without being opened.
GoodsListModel::GoodsListModel(QObject* parent, const QString& connection)
    : QAbstractTableModel(parent), m_connection(connection)
{
    // The grid shows a dozen rows or two: a short page opens a long category as fast as a
    // small one.
    m_rows.setPageSize(64);
}

QStringList GoodsListModel::captions()
{
    return {QStringLiteral("商品编号"), QStringLiteral("条形码"), QStringLiteral("类别"),
            QStringLiteral("商品名称"), QStringLiteral("零售价"), QStringLiteral("商品规格"),
            QStringLiteral("库存"),     QStringLiteral("已售出"), QStringLiteral("合计金额"),
            QStringLiteral("单位"),     QStringLiteral("进货价"), QStringLiteral("进货价合计"),
            QStringLiteral("会员价"),   QStringLiteral("促销价")};
}

namespace {

// The result's column of each shown column: the computed ones are computed in SQL, so that
// their footer sums come from the same query as the others'.
const char* const resultColumns[GoodsListModel::ColumnCount] = {"BH",  "TXM",  "LBMC", "MC",  "LSJ",  "GG",  "KC",
                                                                "YSC", "HJJE", "DWMC", "JHJ", "JHHJ", "HYJ", "CXJ"};

} // namespace

// where is pasted into the SQL and bind fills its one placeholder; sums names the result column of
// each of the eight numeric columns. With LSJ 20 and HYZK 90, HYJ comes out as 18.
void GoodsListModel::load(const QString& where, const QVariant& bind)
{
    QStringList sums;
    for (int c = 0; c < ColumnCount; ++c) {
        if (isNumeric(c))
            sums << QString::fromLatin1(resultColumns[c]);
    }
    beginResetModel();
    try {
        m_rows.open(QSqlDatabase::database(m_connection, false),
                    {QStringLiteral("SELECT BH, TXM, LBMC, MC, LSJ, GG, KC, YSC, KC * LSJ AS HJJE, DWMC, JHJ, "
                                    "KC * JHJ AS JHHJ, LSJ * HYZK / 100 AS HYJ, LSJ * CXZK / 100 AS CXJ "
                                    "FROM SP_INFO WHERE ") +
                         where + QStringLiteral(" ORDER BY rowid"),
                     {bind}},
                    sums);
    } catch (...) {
        // Keeps begin and end of the reset paired when opening fails, then passes the error on.
        endResetModel();
        throw;
    }
    endResetModel();
}

void GoodsListModel::showCategory(int categoryNumber)
{
    load(QStringLiteral("LBBH = ?"), categoryNumber);
}

void GoodsListModel::showGoods(const QString& goodsNumber)
{
    load(QStringLiteral("BH = ?"), goodsNumber);
}

void GoodsListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int GoodsListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int GoodsListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

bool GoodsListModel::isNumeric(int column)
{
    switch (column) {
    case RetailPrice:
    case Stock:
    case Sold:
    case StockValue:
    case PurchasePrice:
    case PurchaseValue:
    case MemberPrice:
    case PromotionPrice:
        return true;
    default:
        return false;
    }
}

// Any index outside the loaded rows or the fourteen columns gives an invalid value.
QVariant GoodsListModel::value(int row, int column) const
{
    if (column < 0 || column >= ColumnCount || row < 0 || row >= m_rows.size())
        return QVariant();
    const QVariant v = m_rows.at(row, column);
    // Numbers as numbers, whatever the engine handed back (an empty cell is 0).
    return isNumeric(column) ? QVariant(v.toDouble()) : QVariant(v.toString());
}

QVariant GoodsListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const QVariant v = value(index.row(), index.column());
    // EditRole gives the number itself, DisplayRole its amountText form, right-aligned.
    if (role == Qt::EditRole)
        return v;
    if (role == Qt::DisplayRole)
        return isNumeric(index.column()) ? QVariant(TextFormat::amountText(v.toDouble())) : v;
    if (role == Qt::TextAlignmentRole && isNumeric(index.column()))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

QVariant GoodsListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < ColumnCount) {
        if (role == Qt::DisplayRole)
            return captions().at(section);
        if (role == ColumnRoles::NumericRole)
            return isNumeric(section);
        // A footer total exists only for numeric columns.
        if (role == ColumnRoles::TotalRole && isNumeric(section))
            return sum(section);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

double GoodsListModel::sum(int column) const
{
    // 0 for a column that is out of range or not numeric.
    return column >= 0 && column < ColumnCount && isNumeric(column)
               ? m_rows.sum(QString::fromLatin1(resultColumns[column]))
               : 0.0;
}

// Cells come from data(), so numbers print in display form and every text is escaped. The totals
// row puts the caption under the name and sums only under stock and sold, leaving the other
// numeric columns empty.
QString GoodsListModel::toHtml(const QString& title, const QString& shop, const QDateTime& printedAt) const
{
    // No cell wraps: a barcode or a name stays on its line.
    auto cell = [](const QString& text, bool right) {
        return QStringLiteral("<td style=\"white-space: nowrap;\"%1>%2</td>")
            .arg(right ? QStringLiteral(" align=\"right\"") : QString(), text.toHtmlEscaped());
    };
    QString html = QStringLiteral("<html><body style=\"font-size: 8pt;\"><h3 align=\"center\">") +
                   title.toHtmlEscaped() + QStringLiteral("</h3><p>") + shop.toHtmlEscaped() +
                   QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;打印时间：") +
                   TextFormat::dateText(printedAt.date()).toHtmlEscaped() + QLatin1Char(' ') +
                   TextFormat::timeText(printedAt.time()).toHtmlEscaped() +
                   QStringLiteral("</p><table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>");
    for (const QString& caption : captions())
        html +=
            QStringLiteral("<th style=\"white-space: nowrap;\">") + caption.toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr>");
    for (int r = 0; r < m_rows.size(); ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < ColumnCount; ++c)
            html += cell(data(index(r, c)).toString(), isNumeric(c));
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("<tr>");
    for (int c = 0; c < ColumnCount; ++c) {
        if (c == Name)
            html += cell(QStringLiteral("合计："), false);
        else if (c == Stock || c == Sold)
            html += cell(TextFormat::amountText(sum(c)), true);
        else
            html += cell(QString(), false);
    }
    html += QStringLiteral("</tr></table></body></html>");
    return html;
}
