/*
 * A goods lookup with three sources for the grid. Typing, changing the search kind or pressing the
 * search button runs a search. Choosing a tree node lists its category's goods, or one goods with
 * its model stock. Every path that shows rows sets SelectedGoodsCode from the first row, and
 * onConfirm accepts only when that code is not empty. The tree's top is built once, at the first
 * showing, and a category's goods are read only when that category is opened. Database errors show
 * a message and leave the dialog open.
 */
#include "cashier/forms/ShangPinCXUnit.h"

#include "cashier/ShangPinCXDMUnit.h"
#include "common/TextFormat.h"
#include "common/forms/EnterKey.h"
#include "common/forms/MessageBox.h"
#include "data/DbError.h"
#include "goods/forms/catalogue/CategoryTreeView.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Chinese titles over the model rows' columns.
class ModelTitles : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Gives the three model-stock columns their Chinese titles, matched by the source's header
    // text, which is the column name; any other header passes through unchanged.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            const QString column = sourceModel()->headerData(section, orientation, role).toString();
            if (column == QLatin1String("XHMC"))
                return QStringLiteral("商品型号");
            if (column == QLatin1String("SBMC"))
                return QStringLiteral("色标");
            if (column == QLatin1String("KC"))
                return QStringLiteral("数量");
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

} // namespace

// The goods found, shown from the rows as they are: a search that finds tens of thousands of
// goods builds no item per cell.
class GoodsRows : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void reset(const QVector<GoodsListRow>& rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    // No range check here; onGoodsRowChanged checks the row against rowCount before calling it.
    const GoodsListRow& at(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat table: a valid parent has no children, which is what Qt expects of a table model.
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 5; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only display text is served; other roles get an empty QVariant, so the view uses its
        // defaults.
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const GoodsListRow& g = m_rows.at(index.row());
        switch (index.column()) {
        case 0:
            return g.number;
        case 1:
            return g.name;
        case 2:
            return TextFormat::amountText(g.stock);
        case 3:
            return g.spec;
        default:
            // Column 4, the quantity sold; columnCount is 5, so no higher column reaches data.
            return TextFormat::amountText(g.sold);
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QStringList titles = {QStringLiteral("编号"), QStringLiteral("商品名称"), QStringLiteral("库存"),
                                           QStringLiteral("商品规格"), QStringLiteral("已售出")};
        // titles.value gives an empty string for a section past the fifth.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return titles.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QVector<GoodsListRow> m_rows;
};

TShangPinCXForm::TShangPinCXForm(TShangPinCXDM* dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TShangPinCXForm"));
    setWindowTitle(QStringLiteral("商品查询"));
    setModal(true);
    if (!m_dm)
        m_dm = new TShangPinCXDM(this);

    // The goods are found as the cashier types; Enter takes the first match.
    m_condition = new QComboBox(this);
    // The item order must match the ways array in onSearch: 0 Any, 1 Number, 2 Name, 3 Barcode.
    m_condition->setObjectName(QStringLiteral("ComboBox1"));
    m_condition->addItems({QStringLiteral("全部"), QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("条形码")});
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("Edit1"));
    auto* search = new QPushButton(QStringLiteral("查询"), this);
    search->setObjectName(QStringLiteral("Button1"));
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Button2"));
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("Button3"));
    // No button takes Enter as the default, so Enter in the text box goes only to the handler set
    // up below.
    for (QPushButton* b : {search, ok, quit})
        b->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TShangPinCXForm::onConfirm);
    connect(search, &QPushButton::clicked, this, &TShangPinCXForm::onSearch);
    // textEdited fires only for the cashier's own typing, not for setText, so a search runs for
    // each key typed.
    connect(m_text, &QLineEdit::textEdited, this, &TShangPinCXForm::onSearch);
    connect(m_condition, &QComboBox::currentIndexChanged, this, &TShangPinCXForm::onSearch);
    // Enter searches first, so the first match is current before confirming. With no match,
    // onSearch has cleared the code and the dialog stays open.
    EnterKey::onEnter(m_text, [this] {
        onSearch();
        onConfirm();
    });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("查询条件："), this));
    top->addWidget(m_condition);
    top->addWidget(m_text, 1);
    top->addWidget(search);
    top->addWidget(ok);
    top->addWidget(quit);

    m_tree = new CategoryTreeView(this);
    // A category's goods join the tree when it is opened: the lookup comes up at once in a
    // shop of a hundred thousand goods.
    m_tree->setGoodsLoader([this](int category) -> std::optional<QList<GoodsEntry>> {
        // On a database error the loader returns nullopt, not an empty list, so a failed read is
        // told apart from a category with no goods.
        try {
            QList<GoodsEntry> goods;
            for (const GoodsListRow& row : m_dm->goodsOfCategory(category))
                goods.append({row.number, row.name});
            return goods;
        } catch (const DbError& e) {
            MessageBox::error(this, e.text());
            return std::nullopt;
        }
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { onTreeNodeChanged(current); });

    m_goods = new QTableView(this);
    m_goods->setObjectName(QStringLiteral("DBGrid1"));
    m_goodsRows = new GoodsRows(this);
    m_goods->setModel(m_goodsRows);
    m_goods->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_goods->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_goods->setSelectionMode(QAbstractItemView::SingleSelection);
    m_goods->verticalHeader()->hide();
    // All five columns in sight: the name takes the spare width.
    m_goods->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_goods->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Connected after setModel, because setModel gives the view a new selection model; connecting
    // earlier would have attached to the old one.
    connect(m_goods->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TShangPinCXForm::onGoodsRowChanged);

    auto* modelsPane = new QWidget(this);
    auto* modelsLayout = new QVBoxLayout(modelsPane);
    modelsLayout->setContentsMargins(0, 0, 0, 0);
    modelsLayout->addWidget(new QLabel(QStringLiteral("商品各型号库存明细："), modelsPane));
    m_models = new QTableView(modelsPane);
    m_models->setObjectName(QStringLiteral("DBGrid2"));
    auto* titles = new ModelTitles(this);
    // The grid reads the data module's table directly, so showModelsOf refreshing that table
    // refreshes the grid.
    titles->setSourceModel(m_dm->TB_XHKCMX());
    m_models->setModel(titles);
    m_models->verticalHeader()->hide();
    m_models->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    TableObject* models = m_dm->TB_XHKCMX();
    // Hides every column except XHMC, SBMC and KC. The names come from the table definition, whose
    // column positions match the model's.
    for (int c = 0; c < models->columnCount(); ++c) {
        const QString column = models->def().columns.at(c).name;
        m_models->setColumnHidden(c, column != QLatin1String("XHMC") && column != QLatin1String("SBMC") &&
                                         column != QLatin1String("KC"));
    }
    // Read-only at the till: stock is corrected by stocktaking, through the stock ledger, so
    // that goods and model stock stay equal and every change leaves a record.
    m_models->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Only a goods node loads model stock, so picking a category keeps the previous goods' models
    // in view.
    modelsLayout->addWidget(m_models);

    auto* split = new QSplitter(this);
    split->addWidget(m_tree);
    split->addWidget(m_goods);
    split->addWidget(modelsPane);
    // Index 1 is the goods grid, which takes the extra width when the window widens.
    split->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    resize(1000, 560);
}

void TShangPinCXForm::FormCreate()
{
    // m_built is set before the load, so a load that failed is not tried again on later showings.
    if (m_built)
        return;
    m_built = true;
    try {
        const CategoryNode root = m_dm->loadTree();
        m_tree->setUpdatesEnabled(false);
        m_tree->rebuild(root);
        m_tree->setUpdatesEnabled(true);
    } catch (const DbError& e) {
        MessageBox::error(this, e.text());
    }
}

void TShangPinCXForm::showEvent(QShowEvent* event)
{
    FormCreate(); // once per run: goods created later are found by their code at the till
    QDialog::showEvent(event);
}

void TShangPinCXForm::showGoods(const QVector<GoodsListRow>& rows)
{
    // Signals are held back during the reset so no currentRowChanged fires for a stale row. The
    // first row is then made current, and the handler is called by hand.
    m_goods->selectionModel()->blockSignals(true);
    m_goodsRows->reset(rows);
    m_goods->selectionModel()->blockSignals(false);
    // An empty result keeps the previous SelectedGoodsCode; onSearch clears it itself.
    if (!rows.isEmpty()) {
        m_goods->setCurrentIndex(m_goodsRows->index(0, 0)); // the first goods is the selection
        onGoodsRowChanged();
    }
}

void TShangPinCXForm::onTreeNodeChanged(QTreeWidgetItem* current)
{
    if (!current)
        return;
    try {
        // Root and any other kind fall to default, which changes nothing.
        switch (CategoryTreeView::nodeKind(current)) {
        case Category:
            showGoods(m_dm->goodsOfCategory(CategoryTreeView::categoryNumber(current)));
            break;
        case Goods: {
            const QString number = CategoryTreeView::goodsNumber(current);
            showGoods(m_dm->goodsByCode(number));
            m_dm->showModelsOf(number);
            // Set here as well, so the goods of the node wins even when the code lookup finds no
            // row.
            SelectedGoodsCode = number;
            break;
        }
        default:
            break;
        }
    } catch (const DbError& e) {
        MessageBox::error(this, e.text());
    }
}

void TShangPinCXForm::onGoodsRowChanged()
{
    const int row = m_goods->currentIndex().row();
    // With no current index, row() is -1 and nothing changes.
    if (row < 0 || row >= m_goodsRows->rowCount())
        return;
    SelectedGoodsCode = m_goodsRows->at(row).number;
}

void TShangPinCXForm::onSearch()
{
    const QString text = m_text->text();
    // Blank text keeps the previous rows and selection, so clearing the box does not empty the
    // grid.
    if (text.trimmed().isEmpty())
        return;
    static const TShangPinCXDM::SearchBy ways[] = {TShangPinCXDM::SearchBy::Any, TShangPinCXDM::SearchBy::Number,
                                                   TShangPinCXDM::SearchBy::Name, TShangPinCXDM::SearchBy::Barcode};
    try {
        // qBound maps an index of -1 (no item chosen) to 0, a search of any kind.
        const QVector<GoodsListRow> found = m_dm->search(text, ways[qBound(0, m_condition->currentIndex(), 3)]);
        if (found.isEmpty())
            SelectedGoodsCode.clear(); // Enter must not take a goods that was not found
        showGoods(found);
    } catch (const DbError& e) {
        MessageBox::error(this, e.text());
    }
}

void TShangPinCXForm::onConfirm()
{
    if (!SelectedGoodsCode.isEmpty())
        accept();
}
