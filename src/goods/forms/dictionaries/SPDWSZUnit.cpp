/*
 * Builds the shared dictionary window that subclasses configure with one table object, a column
 * list and a mode. The grid views the table through ColumnProxy. In grid mode the cells are typed
 * into, and in panel mode RecordPanel fields bound to the current row are edited instead. Moving
 * the cursor to another row, adding, saving and closing all go through saveRow. m_loading tells
 * currentRowChanged to ignore cursor moves that the code makes itself, so a reload, append, delete
 * or discard never saves a row as a side effect.
 */
#include "goods/forms/dictionaries/SPDWSZUnit.h"

#include "common/TypedText.h"
#include "common/forms/MessageBox.h"
#include "data/BaseInfoDMUnit.h"
#include "data/TableObject.h"

#include <QAbstractItemDelegate>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

TSPDWSZForm::TSPDWSZForm(TBaseInfoDM* dm, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_title(new QLabel(this)), m_grid(new QTableView(this)),
      m_proxy(new ColumnProxy(this)), m_panel(new QWidget(this)), m_panelLayout(new QFormLayout(m_panel)),
      m_add(new QPushButton(QStringLiteral("增加"), this)), m_delete(new QPushButton(QStringLiteral("删除"), this)),
      m_save(new QPushButton(QStringLiteral("保存"), this)), m_exit(new QPushButton(QStringLiteral("退出"), this))
{
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("TSPDWSZForm"));
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("Panel1"));
    // The style sheet is scoped by object name, so only the band gets the blue background, while
    // every label inside it turns white.
    band->setStyleSheet(QStringLiteral("#Panel1 { background-color: #2060a0; } QLabel { color: white; }"));
    auto* bandLayout = new QHBoxLayout(band);
    m_title->setObjectName(QStringLiteral("Label1"));
    QFont font = m_title->font();
    font.setPointSize(font.pointSize() + 4);
    font.setBold(true);
    m_title->setFont(font);
    bandLayout->addWidget(m_title);

    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // The model must be set before the connect to selectionModel further down, because the view
    // has no selection model until it has a model.
    m_grid->setModel(m_proxy);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_panel->setObjectName(QStringLiteral("Panel2"));
    // The panel stays hidden until a subclass calls addPanelField or addPanelWidget, so a
    // grid-mode window gives the grid the full width.
    m_panel->hide();

    m_add->setObjectName(QStringLiteral("Button1"));
    m_delete->setObjectName(QStringLiteral("Button2"));
    m_save->setObjectName(QStringLiteral("Button3"));
    m_exit->setObjectName(QStringLiteral("Button4"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {m_add, m_delete, m_save, m_exit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    auto* body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    body->addWidget(m_panel, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(band);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(560, 420);
    FormSupport::escapeCloses(this);

    connect(m_add, &QPushButton::clicked, this, &TSPDWSZForm::onAdd);
    connect(m_delete, &QPushButton::clicked, this, &TSPDWSZForm::onDelete);
    connect(m_save, &QPushButton::clicked, this, &TSPDWSZForm::onSave);
    connect(m_exit, &QPushButton::clicked, this, &TSPDWSZForm::onExit);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TSPDWSZForm::currentRowChanged);
    // ColumnProxy reports a refused non-numeric entry with the column caption and the typed text,
    // and the window shows both in one message.
    connect(m_proxy, &ColumnProxy::refused, this, [this](const QString& caption, const QString& text) {
        MessageBox::info(this, QStringLiteral("“%1”必须是数字：%2").arg(caption, text));
    });
}

void TSPDWSZForm::configure(TableObject* table, const QString& caption, const QList<ColumnProxy::Column>& columns,
                            bool editable, const QString& keyColumn, const QString& keyCaption)
{
    m_table = table;
    m_fields.setKey(keyColumn, keyCaption);
    // With columns HOST and IP, m_firstColumn is HOST, and an empty list falls back to the key
    // column, BH by default.
    m_firstColumn = columns.isEmpty() ? keyColumn : columns.first().name;
    m_editable = editable;
    m_columns = columns;
    setWindowTitle(caption);
    m_title->setText(caption);
    m_proxy->setColumns(table, columns);
    m_proxy->setAllReadOnly(!editable);
    // Grid mode selects single cells and starts editing on a double click, on F2 or on any typed
    // key. Panel mode selects one whole row and never edits in the grid.
    if (editable) {
        m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
        m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    } else {
        m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
        m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
}

void TSPDWSZForm::addPanelField(QWidget* field, const QString& column, const QString& caption)
{
    m_panel->show();
    m_panelLayout->addRow(caption, field);
    // Binding the field to the column lets loadPanel, saveRow and hasUnsavedEdits treat it as part
    // of the current row.
    m_fields.bind(field, column, caption);
    FormSupport::enterMovesFocus(field);
}

void TSPDWSZForm::addPanelWidget(QWidget* field, const QString& caption)
{
    m_panel->show();
    m_panelLayout->addRow(caption, field);
}

void TSPDWSZForm::setFixed(QWidget* field)
{
    m_fixed << field;
    // The field is remembered because m_fields.setEditable in loadPanel would otherwise make it
    // typable again.
    FormSupport::setEditable(field, false, true);
}

void TSPDWSZForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Restoring a minimized window is no new showing: what was typed stays.
    if (!event->spontaneous())
        FormShow();
}

int TSPDWSZForm::currentRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    // The result is a row of the table object, not of the proxy, which is what RecordPanel and
    // TableObject expect.
    if (!current.isValid() || !m_table)
        return -1;
    return m_proxy->mapToSource(current).row();
}

void TSPDWSZForm::FormShow()
{
    if (!m_table)
        return;
    // The reload runs with m_loading set, so the cursor moves it causes do not save rows that are
    // being replaced. The cursor is then put on row 0 with the flag cleared, and loadPanel also
    // covers an empty table.
    FormSupport::guard(this, [this] {
        m_loading = true;
        m_table->setFilter(QString());
        m_table->select();
        m_loading = false;
        if (m_proxy->rowCount() > 0)
            m_grid->setCurrentIndex(m_proxy->index(0, 0));
        loadPanel();
    });
    m_loading = false;
}

void TSPDWSZForm::loadPanel()
{
    // A row of -1 loads the panel for no row and locks every field.
    const int row = currentRow();
    m_fields.load(m_table, row);
    // With no row there is nothing to type into: typing would be lost.
    m_fields.setEditable(row >= 0);
    for (QWidget* field : std::as_const(m_fixed))
        FormSupport::setEditable(field, false, true);
}

bool TSPDWSZForm::saveRow(int row)
{
    // What was typed into the grid itself follows the rule the panel's fields follow.
    if (m_editable && row >= 0) {
        // The first column whose text holds a control character stops the save with its message.
        // Grid text is checked only in grid mode and only for a real row.
        for (const ColumnProxy::Column& column : std::as_const(m_columns)) {
            const QString refusal =
                TypedText::controlCharacterRefusal(column.caption, m_table->value(row, column.name).toString());
            if (!refusal.isEmpty()) {
                MessageBox::info(this, refusal);
                return false;
            }
        }
    }
    return m_fields.save(this, m_table, row);
}

void TSPDWSZForm::commitGridEditor()
{
    const QModelIndex editing = m_grid->currentIndex();
    // indexWidget returns the open cell editor, if one exists, and commitData makes the view write
    // the editor's text into the model, so the text being typed is saved or counted as unsaved.
    if (QWidget* editor = m_grid->indexWidget(editing))
        Q_EMIT m_grid->itemDelegateForIndex(editing)->commitData(editor);
}

bool TSPDWSZForm::hasUnsavedEdits() const
{
    if (!m_table)
        return false;
    // Pending rows in the table object count as unsaved, and so do panel fields that differ from
    // the current row.
    return m_table->hasPendingChanges() || m_fields.isDirty(m_table, currentRow());
}

bool TSPDWSZForm::saveAll()
{
    // A refusal from saveRow has already been shown, so the caller only learns false.
    if (!saveRow(currentRow()))
        return false;
    if (!m_table->hasPendingChanges())
        return true;
    return FormSupport::guard(this, [this] { m_table->postAll(); });
}

void TSPDWSZForm::currentRowChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (m_loading)
        return;
    // Leaving a row posts it, as a data grid does; a refused row keeps the cursor and
    // everything typed into it.
    if (previous.isValid() && previous.row() != current.row() && !saveRow(m_proxy->mapToSource(previous).row())) {
        m_loading = true;
        m_grid->setCurrentIndex(previous);
        m_loading = false;
        return;
    }
    loadPanel();
}

void TSPDWSZForm::closeEvent(QCloseEvent* event)
{
    // The open cell editor is committed first, so a cell still being typed counts in
    // hasUnsavedEdits.
    commitGridEditor();
    const bool unsaved = hasUnsavedEdits();
    // mayClose gets the save path as saveAll and the discard path as cancelAll. If it refuses, the
    // close is ignored and the window stays as it was.
    const bool mayClose = FormSupport::mayClose(
        this, unsaved, [this] { return saveAll(); },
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
    // After a save or a discard the panel is reloaded from the row that now stands.
    if (unsaved)
        loadPanel();
    QWidget::closeEvent(event);
}

void TSPDWSZForm::onAdd()
{
    if (!m_table)
        return;
    commitGridEditor();
    const int old = currentRow();
    // If the old row is refused, nothing is appended and the cursor stays on the row that was
    // being typed.
    if (old >= 0 && !saveRow(old))
        return;
    FormSupport::guard(this, [this] {
        const int row = m_table->append();
        // Mapped through a column the grid shows: the server window does not show BH.
        const QModelIndex source = m_table->index(row, m_table->fieldIndex(m_firstColumn));
        const QModelIndex proxy = m_proxy->mapFromSource(source);
        m_loading = true;
        // The cursor lands on column 0 of the new proxy row under m_loading, so the old row, which
        // is already saved, is not saved a second time.
        m_grid->setCurrentIndex(m_proxy->index(proxy.row(), 0));
        m_loading = false;
        loadPanel();
        if (m_editable) {
            // The cursor goes to the name, else to the first column the user types in.
            const int nameColumn = m_proxy->proxyColumn(QStringLiteral("MC"));
            QModelIndex target;
            // MC is taken only when it is editable. Otherwise the loop keeps the first editable
            // cell, because it stops once target is valid.
            if (nameColumn >= 0 && (m_proxy->flags(m_proxy->index(proxy.row(), nameColumn)) & Qt::ItemIsEditable))
                target = m_proxy->index(proxy.row(), nameColumn);
            for (int c = 0; !target.isValid() && c < m_proxy->columnCount(); ++c) {
                const QModelIndex cell = m_proxy->index(proxy.row(), c);
                if (m_proxy->flags(cell) & Qt::ItemIsEditable)
                    target = cell;
            }
            if (target.isValid())
                m_grid->setCurrentIndex(target);
            // Typing goes into the new row, not to the button just clicked.
            m_grid->setFocus();
        } else {
            // In panel mode the focus goes to the first editable panel field. Fixed fields were
            // locked again by loadPanel just before.
            FormSupport::focusFirstEditable(m_fields.fields());
        }
    });
    m_loading = false;
}

void TSPDWSZForm::onDelete()
{
    const int row = currentRow();
    if (row < 0)
        return;
    FormSupport::guard(this, [&] {
        m_loading = true;
        // A row that has never been stored is only cancelled. A stored row goes through remove,
        // and the header says the table object keeps the tombstone.
        if (m_table->isNew(row))
            m_table->cancel(row);
        else
            m_table->remove(row);
        m_loading = false;
    });
    m_loading = false;
    // After the delete, the panel shows whichever row the cursor moved to, or no row at all.
    loadPanel();
}

void TSPDWSZForm::onSave()
{
    // Commit the cell being typed before saving the row.
    commitGridEditor();
    // A refused save keeps what was typed.
    if (saveRow(currentRow()))
        loadPanel();
}

void TSPDWSZForm::onExit()
{
    // Closing runs closeEvent, so unsaved edits bring up the same question as any other close.
    close();
}
