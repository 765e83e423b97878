/*
 * Manages the staff table TB_STAFF. A read-only list of staff number and name sits beside a panel
 * of RecordPanel fields for the current row, and below them a grid of the commissions fetched for
 * that row's staff number. It follows the same row protocol as the dictionary window: leaving a
 * row saves the panel into it, a refusal puts the cursor back, and m_loading mutes cursor moves
 * made by loading, deleting or discarding. showCurrentStaff refreshes the panel, the commissions
 * and the birthday picker together whenever the current row changes.
 */
#include "goods/forms/dictionaries/YuanGongGLUnit.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "common/forms/DateEdit.h"
#include "common/forms/MessageBox.h"
#include "data/BaseInfoDMUnit.h"
#include "data/ChangeMarks.h"
#include "data/Sequences.h"
#include "data/TableObject.h"
#include "goods/DictionaryService.h"
#include "goods/RowsModel.h"
#include "goods/forms/QueryFormParts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

TYuanGongGLForm::TYuanGongGLForm(TBaseInfoDM* dm, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_table(dm->TB_STAFF()), m_proxy(new ColumnProxy(this)), m_list(new QTableView(this)),
      m_commissionGrid(new QTableView(this)),
      m_commissions(new RowsModel(DictionaryService::commissionCaptions(), this)), m_sex(new QComboBox(this)),
      m_birthday(new DateEdit(this))
{
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("TYuanGongGLForm"));
    setWindowTitle(QStringLiteral("员工管理"));

    // The list shows only GH and XM, and setAllReadOnly plus NoEditTriggers keep all editing in
    // the panel.
    m_proxy->setColumns(m_table, {{QStringLiteral("GH"), QStringLiteral("工号"), true},
                                  {QStringLiteral("XM"), QStringLiteral("姓名"), true}});
    m_proxy->setAllReadOnly(true);
    m_list->setObjectName(QStringLiteral("DBGridEh1"));
    m_list->setModel(m_proxy);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();

    auto* panel = new QWidget(this);
    auto* form = new QFormLayout(panel);
    // The lambda captures panel and form by reference and is called only inside this constructor,
    // while both are alive. Each call creates, lays out, binds and chains one edit.
    auto addEdit = [&](const char* name, const char* column, const char* caption) {
        auto* edit = new QLineEdit(panel);
        edit->setObjectName(QString::fromLatin1(name));
        form->addRow(QString::fromUtf8(caption), edit);
        m_fields.bind(edit, QString::fromLatin1(column), QString::fromUtf8(caption));
        FormSupport::enterMovesFocus(edit);
    };
    addEdit("DBEdit1", "GH", "工号：");
    addEdit("DBEdit2", "XM", "姓名：");
    m_sex->setObjectName(QStringLiteral("DBComboBox1"));
    // The combo is editable, so XB can hold text other than the two listed items.
    m_sex->setEditable(true);
    m_sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    form->addRow(QStringLiteral("性别："), m_sex);
    m_fields.bind(m_sex, QStringLiteral("XB"), QStringLiteral("性别："));
    FormSupport::enterMovesFocus(m_sex);
    m_birthday->setObjectName(QStringLiteral("DateTimePicker1"));
    m_birthday->setCalendarPopup(true);
    m_birthday->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    // The picker gets no binding in m_fields, so saveRow and isDirty never look at it.
    form->addRow(QStringLiteral("生日："), m_birthday);
    FormSupport::enterMovesFocus(m_birthday);
    addEdit("DBEdit3", "ZJH", "证件号：");
    addEdit("DBEdit4", "DH", "电话：");
    addEdit("DBEdit5", "DZ", "地址：");
    auto* memo = new QPlainTextEdit(panel);
    memo->setObjectName(QStringLiteral("Memo1"));
    form->addRow(QStringLiteral("备注："), memo);

    auto* commissionsBox = new QGroupBox(QStringLiteral("提成情况"), this);
    auto* cl = new QVBoxLayout(commissionsBox);
    m_commissionGrid->setObjectName(QStringLiteral("DBGridEh2"));
    m_commissionGrid->setModel(m_commissions);
    m_commissionGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_commissionGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_commissionGrid->verticalHeader()->hide();
    m_commissionGrid->horizontalHeader()->setStretchLastSection(true);
    QueryFormParts::fitColumns(m_commissionGrid); // all eight columns in sight, 收银员 too
    cl->addWidget(m_commissionGrid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // made holds the buttons in the order given, so index 0 is 新增, 1 is 保存, 2 is 删除 and 4 is 退出.
    const QList<QPushButton*> made = FormSupport::addButtons(
        this, buttons,
        {{"Button1", "新增"}, {"Button2", "保存"}, {"Button3", "删除"}, {"Button4", "打印"}, {"Button5", "退出"}});
    connect(made.at(0), &QPushButton::clicked, this, &TYuanGongGLForm::onAdd);
    connect(made.at(1), &QPushButton::clicked, this, &TYuanGongGLForm::onSave);
    connect(made.at(2), &QPushButton::clicked, this, &TYuanGongGLForm::onDelete);
    connect(made.at(4), &QPushButton::clicked, this, &TYuanGongGLForm::onExit);

    auto* top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addWidget(panel, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 2);
    layout->addWidget(commissionsBox, 1);
    layout->addLayout(buttons);
    resize(760, 560);
    // Duplicates are reported by 工号 (GH) instead of the default BH.
    m_fields.setKey(QStringLiteral("GH"), QStringLiteral("工号"));
    FormSupport::escapeCloses(this);

    // This connect comes after setModel, because the list has a selection model only once it has a
    // model.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TYuanGongGLForm::currentRowChanged);
}

void TYuanGongGLForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Restoring a minimized window is no new showing: what was typed stays.
    if (!event->spontaneous())
        FormShow();
}

int TYuanGongGLForm::currentRow() const
{
    const QModelIndex current = m_list->currentIndex();
    // m_table comes from the data module in the initializer list, so unlike the dictionary window
    // no null check is made here.
    return current.isValid() ? m_proxy->mapToSource(current).row() : -1;
}

void TYuanGongGLForm::FormShow()
{
    // The reload runs under m_loading, so the cursor moves it causes save nothing. Row 0 is then
    // selected with the flag cleared, and showCurrentStaff also covers an empty table.
    FormSupport::guard(this, [this] {
        m_loading = true;
        m_table->setFilter(QString());
        m_table->select();
        m_loading = false;
        if (m_proxy->rowCount() > 0)
            m_list->setCurrentIndex(m_proxy->index(0, 0));
        showCurrentStaff();
    });
    m_loading = false;
}

void TYuanGongGLForm::showCurrentStaff()
{
    const int row = currentRow();
    m_fields.load(m_table, row);
    const QVariant number = m_table->value(row, QStringLiteral("GH"));
    FormSupport::guard(this, [&] {
        // A null GH, as on a row whose number has not been typed yet, empties the commissions grid
        // instead of querying. guard handles a failed query.
        if (!number.isNull())
            m_commissions->setRows(DictionaryService::commissions(m_table->database(), number.toString()));
        else
            m_commissions->setRows({});
    });
    // The picker only shows the birthday; a date chosen in it is not written back.
    const QVariant birthday = m_table->value(row, QStringLiteral("SR"));
    const QDate date = birthday.isNull() ? QDate() : TextFormat::fromIsoDate(birthday.toString());
    // A null or unparsable SR shows today's date. With the yyyy-M-d format, 3 May 1990 is shown as
    // 1990-5-3.
    m_birthday->setDate(date.isValid() ? date : Clock::today());
}

bool TYuanGongGLForm::saveRow(int row)
{
    // The list is read-only, so only the panel can hold edits, and the save is RecordPanel's
    // alone.
    return m_fields.save(this, m_table, row);
}

void TYuanGongGLForm::currentRowChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (m_loading)
        return;
    // A refused row keeps the cursor and what was typed into it.
    if (previous.isValid() && previous.row() != current.row() && !saveRow(m_proxy->mapToSource(previous).row())) {
        m_loading = true;
        m_list->setCurrentIndex(previous);
        m_loading = false;
        return;
    }
    showCurrentStaff();
}

void TYuanGongGLForm::onAdd()
{
    const int old = currentRow();
    if (old >= 0 && !saveRow(old))
        return;
    FormSupport::guard(this, [this] {
        const int row = m_table->append();
        // QYBH, which the panel has no field for, is set on the new row to the value
        // ChangeMarks::ownBranch returns for this database.
        m_table->setValue(row, QStringLiteral("QYBH"), ChangeMarks::ownBranch(m_table->database()));
        // The new row is mapped into the proxy through the GH column, which the list shows.
        m_list->setCurrentIndex(m_proxy->mapFromSource(m_table->index(row, m_table->fieldIndex(QStringLiteral("GH")))));
        showCurrentStaff();
        FormSupport::focusFirstEditable(m_fields.fields()); // the staff number is typed first
    });
}

void TYuanGongGLForm::onSave()
{
    // A refused save keeps what was typed.
    if (saveRow(currentRow()))
        showCurrentStaff();
}

void TYuanGongGLForm::onDelete()
{
    const int row = currentRow();
    if (row < 0)
        return;
    FormSupport::guard(this, [&] {
        m_loading = true;
        // Every row goes through remove, whether it is new or already stored.
        m_table->remove(row);
        m_loading = false;
    });
    m_loading = false;
    showCurrentStaff();
}

void TYuanGongGLForm::closeEvent(QCloseEvent* event)
{
    const int row = currentRow();
    // The row is read once and used both for the dirty check and by the save path, so the save
    // writes into the row that was checked.
    const bool unsaved = m_table->hasPendingChanges() || m_fields.isDirty(m_table, row);
    const bool mayClose = FormSupport::mayClose(
        this, unsaved,
        [this, row] {
            // The panel is saved into the row first. postAll runs only when rows are pending, and
            // the close goes ahead only if both steps succeed.
            return saveRow(row) && FormSupport::guard(this, [this] {
                       if (m_table->hasPendingChanges())
                           m_table->postAll();
                   });
        },
        [this] {
            // Dropping rows moves the cursor: that move must not save what is dropped.
            m_loading = true;
            m_table->cancelAll();
            m_loading = false;
        });
    if (!mayClose) {
        event->ignore();
        return;
    }
    // After a save or a discard the panel and commissions are reloaded from what now stands.
    if (unsaved)
        showCurrentStaff();
    QWidget::closeEvent(event);
}

void TYuanGongGLForm::onExit()
{
    // close() goes through closeEvent, which asks about unsaved staff data.
    close();
}
