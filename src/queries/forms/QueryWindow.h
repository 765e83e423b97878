#pragma once

#include "common/forms/ReportPrinter.h"
#include "queries/ChainQueries.h"
#include "queries/QueryCriteria.h"

#include <QDate>
#include <QWidget>
#include <functional>

class FooterGrid;
class QBoxLayout;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QVBoxLayout;
class QueryResultModel;
class SalesQueries;

// What every query window shares: the teal criteria bar, the report area (heading, period,
// print time and a grid with footer sums), printing and export of that area, the branch
// list and the choice between this shop's database and the chain's server.
class QueryWindow : public QWidget
{
    Q_OBJECT

public:
    QueryWindow(const QString& caption, const QString& heading, QWidget* parent = nullptr);

    // Asks the chain's server; unset while this program has no server connection.
    void setRemoteQuery(RemoteQuery remote) { m_remote = std::move(remote); }
    // The goods lookup for the "F" buttons: returns the chosen goods number, or empty.
    void setGoodsLookup(std::function<QString()> lookup) { m_lookup = std::move(lookup); }

    FooterGrid* reportGrid() const { return m_grid; }
    QLabel* headingLabel() const { return m_heading; }
    QLabel* periodLabel() const { return m_period; }
    QLabel* printTimeLabel() const { return m_printTime; }
    ReportPage reportPage() const;

    void printReport(); // preview, from which a printer or a PDF file is chosen
    void exportGrid();

protected:
    // Head-office rule: the server answers while connected and logged in as the head
    // office's administrator, when this program can reach it.
    bool queriesServer() const;
    QueryResult askServer(const QString& provider, const QJsonObject& criteria) const;

    // The date and time pickers of a bar: whole days, narrowed by the times.
    struct TimedPeriod
    {
        QDateEdit* from = nullptr;     // DateTimePicker1
        QTimeEdit* fromTime = nullptr; // DateTimePicker3
        QDateEdit* to = nullptr;       // DateTimePicker2
        QTimeEdit* toTime = nullptr;   // DateTimePicker4
        DateRange range() const;
        // "2009-6-1 0:00:00<separator>2009-6-12 23:59:59", for the report's period line.
        QString text(const QString& separator) const;
    };
    // From `from` at 0:00:00 up to today at 23:59:59, with `between` as the label between.
    TimedPeriod addTimedPeriod(QHBoxLayout* row, const QDate& from, const char* between);

    QHBoxLayout* addBarRow();
    QLabel* barLabel(QHBoxLayout* row, const char* text, const char* name = nullptr);
    QPushButton* barButton(QHBoxLayout* row, const char* text, const char* name);
    QDateEdit* barDate(QHBoxLayout* row, const char* name, const QDate& date);
    QTimeEdit* barTime(QHBoxLayout* row, const char* name, const QTime& time);
    QComboBox* barBranchList(QHBoxLayout* row, const char* name = "ComboBox2");
    void addPrintAndExport(QHBoxLayout* row, const char* printName = "ButtonPrint");

    // The report area under the bar; the grid shows the model, with sums in sumKeys.
    void addReportArea(QueryResultModel* model, const QStringList& sumKeys, const char* gridName = "DBGrid1",
                       QWidget* beside = nullptr);
    QVBoxLayout* body() const { return m_body; }
    // The footer: "合计：" under the first column, sums under the columns of sumKeys.
    void setFooterSums(const QStringList& sumKeys);

    // Fills the branch list ("所有", -1, first) and enables it only for the head office's
    // administrator; returns to "所有". Each entry shows the name, its number as item data.
    void fillBranches(QComboBox* list, const SalesQueries& queries);
    int branchValue(QComboBox* list) const;
    // "需要连接网络才能查询到各分店数据!" when the branch list is enabled but not connected.
    void warnWhenDisconnected(QComboBox* list);
    // The category list ("商品分类", an empty first entry for every category) and the goods
    // number ("商品编码") with its "F" lookup button, as the windows that filter by goods have
    // them; the label texts differ by window.
    struct GoodsFilter
    {
        QComboBox* category = nullptr;
        QLineEdit* goods = nullptr;
        QPushButton* lookup = nullptr; // "F"
    };
    GoodsFilter addGoodsFilter(QHBoxLayout* row, const char* categoryLabel, const char* categoryName,
                               const char* goodsLabel);
    // Refills the category list from this shop's categories, keeping the one chosen.
    void refreshCategories(QComboBox* list, const SalesQueries& queries);
    // "F": the goods chosen in the lookup, if any, goes into the field.
    void pickGoodsInto(QLineEdit* field) const;

    void setPeriod(const QString& text);
    void stampPrintTime();
    void setHeading(const QString& text);
    bool runGuarded(const std::function<void()>& action);

private:
    QVBoxLayout* m_body;
    QVBoxLayout* m_bar;
    QLabel* m_heading = nullptr;
    QLabel* m_period = nullptr;
    QLabel* m_printTime = nullptr;
    FooterGrid* m_grid = nullptr;
    QueryResultModel* m_model = nullptr;
    QString m_reportHeading;
    RemoteQuery m_remote;
    std::function<QString()> m_lookup;
};
