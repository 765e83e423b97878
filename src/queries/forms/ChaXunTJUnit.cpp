/*
 * Collects column conditions for one target grid and hands them to that grid's GridFilter. openFor
 * binds the grid and refills the field list from its visible columns. Adding a condition asks the
 * filter for a refusal first, then keeps m_added and the list widget parallel, row for row.
 * Applying either replaces the grid's conditions or adds to them, then closes. Closing only hides
 * the window, so the conditions survive until a different grid is targeted.
 */
#include "queries/forms/ChaXunTJUnit.h"

#include "common/forms/MessageBox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Every button is made the same way: an object name, a UTF-8 caption and auto-default off.
QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TChaXunTJForm::TChaXunTJForm(QWidget* parent)
    : QWidget(parent, Qt::Window), m_conditionGrid(new QTableWidget(1, 3, this)), m_field(new QComboBox(this)),
      m_operator(new QComboBox(this)), m_value(new QLineEdit(this)), m_list(new QListWidget(this)),
      m_fresh(new QRadioButton(QStringLiteral("从新查询"), this)),
      m_narrow(new QRadioButton(QStringLiteral("上次结果中查询"), this))
{
    setObjectName(QStringLiteral("TChaXunTJForm"));
    setWindowTitle(QStringLiteral("查询窗口"));
    // With deletion on close turned off, close() only hides the window, so m_added and m_target
    // stay for the next openFor.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_conditionGrid->setObjectName(QStringLiteral("StringGrid1"));
    m_conditionGrid->setHorizontalHeaderLabels({QStringLiteral("字段"), QStringLiteral("条件"), QStringLiteral("值")});
    m_conditionGrid->verticalHeader()->hide();
    m_conditionGrid->horizontalHeader()->setStretchLastSection(true);
    m_conditionGrid->setColumnWidth(0, 140);
    m_conditionGrid->setColumnWidth(1, 80);
    // Height is the header plus one row plus the frame, so exactly the single editing row shows.
    m_conditionGrid->setFixedHeight(m_conditionGrid->horizontalHeader()->sizeHint().height() +
                                    m_conditionGrid->verticalHeader()->defaultSectionSize() +
                                    2 * m_conditionGrid->frameWidth());
    m_field->setObjectName(QStringLiteral("ComboBox1"));
    m_operator->setObjectName(QStringLiteral("ComboBox2"));
    m_operator->addItems(GridFilter::operatorTexts());
    m_value->setObjectName(QStringLiteral("Edit1"));
    // The grid only frames the three editors. Its own cells hold no data.
    m_conditionGrid->setCellWidget(0, 0, m_field);
    m_conditionGrid->setCellWidget(0, 1, m_operator);
    m_conditionGrid->setCellWidget(0, 2, m_value);

    auto* add = button(this, "Button1", "添加");
    auto* conditionRow = new QHBoxLayout;
    conditionRow->addWidget(m_conditionGrid, 1);
    conditionRow->addWidget(add);

    auto* listLabel = new QLabel(QStringLiteral("已添加的查询条件"), this);
    listLabel->setObjectName(QStringLiteral("Label1"));
    m_list->setObjectName(QStringLiteral("ListBox1"));

    m_fresh->setObjectName(QStringLiteral("RadioButton1"));
    m_narrow->setObjectName(QStringLiteral("RadioButton2"));
    m_fresh->setChecked(true);
    auto* choices = new QHBoxLayout;
    choices->addWidget(m_fresh);
    choices->addWidget(m_narrow);
    choices->addStretch(1);

    auto* all = button(this, "Button2", "全部");
    auto* remove = button(this, "Button3", "删除");
    auto* ok = button(this, "Button4", "确定");
    auto* quit = button(this, "Button5", "退出");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(all);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(quit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(conditionRow);
    layout->addWidget(listLabel);
    layout->addWidget(m_list, 1);
    layout->addLayout(choices);
    layout->addLayout(buttons);
    resize(520, 360);

    connect(add, &QPushButton::clicked, this, &TChaXunTJForm::onAddCondition);
    connect(m_value, &QLineEdit::returnPressed, this, &TChaXunTJForm::onAddCondition);
    connect(all, &QPushButton::clicked, this, &TChaXunTJForm::onRemoveAllConditions);
    connect(remove, &QPushButton::clicked, this, &TChaXunTJForm::onRemoveCondition);
    connect(ok, &QPushButton::clicked, this, &TChaXunTJForm::onApply);
    connect(quit, &QPushButton::clicked, this, &TChaXunTJForm::onQuit);
}

void TChaXunTJForm::openFor(QTableView* grid)
{
    // A different grid, or one that was destroyed (which QPointer reads as null), discards the old
    // conditions. The same grid keeps them.
    if (grid != m_target) {
        m_target = grid;
        m_added.clear();
        m_list->clear();
        m_value->clear();
    }
    // Refilled on every open, since the grid's columns may have been hidden or moved since.
    fillFields();
    show();
    raise();
    activateWindow();
    m_value->setFocus();
}

// Each item carries its logical column as data, which conditions use, while items follow the
// visual order. The previously chosen field is found again by caption. Without a GridFilter, the
// list stays empty.
void TChaXunTJForm::fillFields()
{
    // The grid's visible columns, in the order the grid shows them.
    const QString kept = m_field->currentText();
    m_field->clear();
    const GridFilter* filter = GridFilter::of(m_target);
    if (!filter)
        return;
    const QHeaderView* header = m_target->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        m_field->addItem(filter->columnCaption(column), column);
    }
    const int again = m_field->findText(kept);
    if (again >= 0)
        m_field->setCurrentIndex(again);
}

void TChaXunTJForm::onAddCondition()
{
    const GridFilter* filter = GridFilter::of(m_target);
    if (!filter) {
        MessageBox::info(this, QStringLiteral("没有可查询的列表"));
        return;
    }
    GridFilter::Condition condition;
    // With no field chosen, the column is -1 and refusal() decides on it. An operator text that is
    // not recognised falls back to Equal.
    condition.column = m_field->currentIndex() < 0 ? -1 : m_field->currentData().toInt();
    condition.op = GridFilter::operatorOf(m_operator->currentText()).value_or(GridFilter::Op::Equal);
    condition.value = m_value->text().trimmed();
    const QString refusal = filter->refusal(condition);
    if (!refusal.isEmpty()) {
        MessageBox::info(this, refusal);
        m_value->setFocus();
        return;
    }
    // The condition and its list row are appended together, so row i always describes condition i,
    // which onRemoveCondition relies on.
    m_added.append(condition);
    m_list->addItem(filter->describe(condition));
    m_list->setCurrentRow(m_list->count() - 1);
    m_value->clear();
    m_value->setFocus();
}

void TChaXunTJForm::onRemoveAllConditions()
{
    m_added.clear();
    m_list->clear();
}

void TChaXunTJForm::onRemoveCondition()
{
    const int row = m_list->currentRow();
    // Also refuses a row the list has beyond the conditions, so the two never drift apart.
    if (row < 0 || row >= m_added.size()) {
        MessageBox::info(this, QStringLiteral("请先选择要删除的查询条件"));
        return;
    }
    m_added.removeAt(row);
    delete m_list->takeItem(row);
}

void TChaXunTJForm::onApply()
{
    // Narrowing adds to the grid's current conditions, while a fresh query replaces them. With no
    // filter, the window just closes. m_added is kept for the next time.
    if (GridFilter* filter = GridFilter::of(m_target)) {
        if (m_narrow->isChecked())
            filter->addConditions(m_added);
        else
            filter->setConditions(m_added);
    }
    close();
}

void TChaXunTJForm::onQuit()
{
    close();
}
