/*
 * A table view with a one-row footer beneath it that shows fixed texts or column sums. The footer
 * is a separate table widget kept in step with the view. It copies the widths and hidden columns
 * of the view's header, follows the view's horizontal scroll bar, and sits behind a spacer as wide
 * as the view's row header. Footer cells are recomputed from m_cells whenever the model resets,
 * gains or loses rows, or changes data or layout.
 */
#include "common/forms/FooterGrid.h"

#include "common/ColumnRoles.h"
#include "common/TextFormat.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

FooterGrid::FooterGrid(QWidget* parent)
    : QWidget(parent), m_view(new QTableView(this)), m_footer(new QTableWidget(this)), m_spacer(new QWidget(this))
{
    // The view takes all the extra height; the row below it holds the spacer and then the footer.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    auto* footerRow = new QHBoxLayout;
    footerRow->setContentsMargins(0, 0, 0, 0);
    footerRow->setSpacing(0);
    footerRow->addWidget(m_spacer);
    footerRow->addWidget(m_footer, 1);
    layout->addLayout(footerRow);

    m_view->setObjectName(QStringLiteral("view"));
    // Fitting a column looks at the first hundred rows, not a thousand: a model that reads its
    // rows as they are shown then reads one page for it.
    m_view->verticalHeader()->setResizeContentsPrecision(100);
    m_view->horizontalHeader()->setResizeContentsPrecision(100);
    m_footer->setObjectName(QStringLiteral("footer"));
    // There is a single row with no headers, selection, focus or scroll bars, so the footer only
    // mirrors the view.
    m_footer->setRowCount(1);
    m_footer->horizontalHeader()->hide();
    m_footer->verticalHeader()->hide();
    m_footer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_footer->setFocusPolicy(Qt::NoFocus);
    m_footer->setSelectionMode(QAbstractItemView::NoSelection);
    m_footer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_footer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is fixed to one default row plus the frame on both sides, so the footer never
    // grows with the window.
    m_footer->setFixedHeight(m_footer->verticalHeader()->defaultSectionSize() + 2 * m_footer->frameWidth());
    QFont bold = m_footer->font();
    bold.setBold(true);
    m_footer->setFont(bold);

    // Any column resize in the view, or a change in its header geometry, copies the widths to the
    // footer again.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, &FooterGrid::syncWidths);
    connect(m_view->horizontalHeader(), &QHeaderView::geometriesChanged, this, &FooterGrid::syncWidths);
    // Only the view drives horizontal scrolling; the footer's own bar stays hidden.
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer->horizontalScrollBar(),
            &QScrollBar::setValue);
}

void FooterGrid::setModel(QAbstractItemModel* model)
{
    // Connections to the previous model are dropped first, so its signals no longer refresh this
    // footer.
    for (const auto& c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    m_model = model;
    m_view->setModel(model);
    if (model) {
        // Connected before the footer refresh, so on a reset the columns are fitted before the
        // footer texts and widths are updated. The fitting happens only while it is switched on.
        m_modelConnections << connect(model, &QAbstractItemModel::modelReset, this,
                                      [this] {
                                          if (m_fitColumns)
                                              fitColumnsToContents();
                                      })
                           << connect(model, &QAbstractItemModel::modelReset, this, &FooterGrid::refreshFooter)
                           << connect(model, &QAbstractItemModel::rowsInserted, this, &FooterGrid::refreshFooter)
                           << connect(model, &QAbstractItemModel::rowsRemoved, this, &FooterGrid::refreshFooter)
                           << connect(model, &QAbstractItemModel::dataChanged, this, &FooterGrid::refreshFooter)
                           << connect(model, &QAbstractItemModel::layoutChanged, this, &FooterGrid::refreshFooter);
    }
    // Refreshing at once makes the footer match the new model, or leaves it with no columns when
    // model is null.
    refreshFooter();
}

void FooterGrid::setFooterText(int column, const QString& text)
{
    // Inserting replaces any earlier cell for the same column, whether it was text or sum.
    m_cells.insert(column, Cell{Kind::Text, text});
    refreshFooter();
}

void FooterGrid::setFooterSum(int column)
{
    // A sum cell stores no text; its value is recomputed at every refresh.
    m_cells.insert(column, Cell{Kind::Sum, QString()});
    refreshFooter();
}

void FooterGrid::clearFooter()
{
    m_cells.clear();
    refreshFooter();
}

void FooterGrid::setNegatedRows(int column, const QString& text)
{
    // A negative column turns negation off (see footerSum). With column 3 and the text "退货", rows
    // whose column 3 shows exactly that text are subtracted.
    m_negatedColumn = column;
    m_negatedText = text;
    refreshFooter();
}

void FooterGrid::setColumnsFitContents(bool fit)
{
    m_fitColumns = fit;
    // Switching fitting off keeps the current widths.
    if (fit)
        fitColumnsToContents();
}

void FooterGrid::fitColumnsToContents()
{
    if (!m_model)
        return;
    // A long name may take some room, but never the whole grid.
    const int widest = std::max(160, m_view->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 28);
    QHeaderView* header = m_view->horizontalHeader();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        m_view->resizeColumnToContents(c);
        // The footer's sum can be wider than any single row.
        const int footer = m_footer->fontMetrics().horizontalAdvance(footerText(c)) + 16;
        // The column takes the wider of its content and its footer text, but never more than the
        // cap. Content 120 with footer 106 gives 120, and content 300 gives 196.
        header->resizeSection(c, std::min(widest, std::max(header->sectionSize(c), footer)));
    }
}

double FooterGrid::footerSum(int column) const
{
    if (!m_model)
        return 0;
    // A model that reads its rows as they are shown knows its sums without reading them all.
    const int role = m_negatedColumn < 0 ? ColumnRoles::TotalRole : ColumnRoles::NetTotalRole;
    const QVariant known = m_model->headerData(column, Qt::Horizontal, role);
    if (known.isValid())
        return known.toDouble();
    double total = 0;
    const int rows = m_model->rowCount();
    for (int r = 0; r < rows; ++r) {
        // EditRole gives the raw value; a cell that does not read as a number adds 0.
        const double value = m_model->data(m_model->index(r, column), Qt::EditRole).toDouble();
        const bool negated =
            m_negatedColumn >= 0 &&
            m_model->data(m_model->index(r, m_negatedColumn), Qt::DisplayRole).toString() == m_negatedText;
        total += negated ? -value : value;
    }
    return total;
}

QString FooterGrid::footerText(int column) const
{
    const auto it = m_cells.constFind(column);
    if (it == m_cells.constEnd())
        return QString();
    // Text cells show their text, and sum cells show amountText of the sum, so 4.800000000000011
    // appears as 4.8. Columns without a cell stay empty.
    return it->kind == Kind::Text ? it->text : TextFormat::amountText(footerSum(column));
}

void FooterGrid::refreshFooter()
{
    const int columns = m_model ? m_model->columnCount() : 0;
    // The footer gets exactly the model's column count. Existing items are reused, and a missing
    // one is created.
    m_footer->setColumnCount(columns);
    for (int c = 0; c < columns; ++c) {
        auto* item = m_footer->item(0, c);
        if (!item) {
            item = new QTableWidgetItem;
            m_footer->setItem(0, c, item);
        }
        item->setText(footerText(c));
        const auto it = m_cells.constFind(c);
        // Sums are right-aligned like numbers; texts are left-aligned.
        item->setTextAlignment(it != m_cells.constEnd() && it->kind == Kind::Sum ? Qt::AlignRight | Qt::AlignVCenter
                                                                                 : Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Widths are copied after every refresh, because newly added footer columns start at the
    // default width.
    syncWidths();
}

void FooterGrid::syncWidths()
{
    const QHeaderView* header = m_view->horizontalHeader();
    const int columns = m_footer->columnCount();
    for (int c = 0; c < columns; ++c) {
        // Footer column c takes the size and hidden state of header section c.
        m_footer->setColumnWidth(c, header->sectionSize(c));
        m_footer->setColumnHidden(c, header->isSectionHidden(c));
    }
    // Leave room for the view's vertical header so the columns line up.
    const int offset = m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0;
    m_spacer->setFixedWidth(offset);
    // The scroll position is realigned here as well, since changing the widths can move the
    // footer's own scroll value.
    m_footer->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->value());
}
