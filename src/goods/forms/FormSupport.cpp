/*
 * Supplies shared form behaviour for goods windows and a widget-to-row binding. The FormSupport
 * functions run handlers under ErrorDisplay, install Enter and Escape key filters, and switch
 * fields between editable and teal read-only. They also ask before closing with unsaved data,
 * build button rows and place the initial focus. RecordPanel binds widgets to columns of one
 * TableObject row; load, isDirty and apply all compare a field's text with the row's display text,
 * and save posts through apply. ColumnProxy shows chosen columns of a TableObject with captions,
 * read-only flags, a teal background and per-column writers; setColumns must run before it shows
 * anything. PickListDelegate edits grid cells through an editable combo box.
 */
#include "goods/forms/FormSupport.h"

#include "common/TypedText.h"
#include "common/UserError.h"
#include "common/forms/ErrorDisplay.h"
#include "common/forms/MessageBox.h"
#include "data/DbError.h"
#include "data/TableObject.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace FormSupport {

// Passes ErrorDisplay::run's result straight through.
bool guard(QWidget* parent, const std::function<void()>& action)
{
    return ErrorDisplay::run(parent, action);
}

namespace {

// The same filter object may watch both a combo box and its inner line edit. Enter moves the focus
// along the focus chain and is consumed.
class EnterFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto* w = qobject_cast<QWidget*>(watched);
                // A key pressed in a combo's line edit is handled as if pressed on the combo, so
                // the search starts after the whole combo.
                if (auto* combo = qobject_cast<QComboBox*>(w->parentWidget()))
                    w = combo;
                if (w) {
                    QWidget* next = w->nextInFocusChain();
                    // Skip the field's own parts (a combo box's line edit) and unfocusable widgets.
                    while (next && next != w &&
                           (w->isAncestorOf(next) || (next->focusPolicy() & Qt::TabFocus) == 0 || !next->isEnabled()))
                        next = next->nextInFocusChain();
                    if (next)
                        next->setFocus(Qt::TabFocusReason);
                }
                // Enter is consumed even when no next control is found, so the field itself never
                // receives it.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Only Escape without modifiers closes the window; Shift+Escape or Ctrl+Escape pass on.
class EscapeFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            static_cast<QWidget*>(watched)->close();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void escapeCloses(QWidget* window)
{
    // The filter is a child of the window, so Qt deletes it with the window.
    window->installEventFilter(new EscapeFilter(window));
}

void enterMovesFocus(QWidget* field)
{
    // One filter, owned by the field, also watches a combo's line edit. Enter typed inside the
    // combo's text is then caught as well.
    auto* filter = new EnterFilter(field);
    field->installEventFilter(filter);
    if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(filter);
}

// Line and plain-text edits become read-only, so they stay selectable; other widgets are disabled
// instead. The style sheet is replaced whole, so any other style on the field is cleared.
void setEditable(QWidget* field, bool editable, bool teal)
{
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->setReadOnly(!editable);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(field))
        text->setReadOnly(!editable);
    else
        field->setEnabled(editable);
    field->setStyleSheet(teal ? QStringLiteral("background-color: #80c0c0;") : QString());
}

// Save closes only when save() succeeds. Discard runs drop() and closes. Cancel falls through to
// false.
bool mayClose(QWidget* window, bool unsaved, const std::function<bool()>& save, const std::function<void()>& drop)
{
    if (!unsaved)
        return true;
    switch (MessageBox::askToSave(window, QStringLiteral("有尚未保存的数据，是否保存？"))) {
    case MessageBox::SaveChoice::Save:
        return save();
    case MessageBox::SaveChoice::Discard:
        drop();
        return true;
    case MessageBox::SaveChoice::Cancel:
        break;
    }
    return false;
}

// The object name is read as Latin-1 and the caption as UTF-8. autoDefault off keeps Enter from
// pressing any of these buttons.
QList<QPushButton*> addButtons(QWidget* parent, QHBoxLayout* row, const QList<QPair<const char*, const char*>>& buttons)
{
    QList<QPushButton*> made;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.second), parent);
        button->setObjectName(QString::fromLatin1(b.first));
        button->setAutoDefault(false);
        row->addWidget(button);
        made << button;
    }
    return made;
}

// Skips disabled widgets, NoFocus widgets and read-only text fields. If none is left, the focus
// does not move.
void focusFirstEditable(const QList<QWidget*>& fields)
{
    for (QWidget* field : fields) {
        if (!field->isEnabled() || field->focusPolicy() == Qt::NoFocus)
            continue;
        if (const auto* edit = qobject_cast<QLineEdit*>(field); edit && edit->isReadOnly())
            continue;
        if (const auto* text = qobject_cast<QPlainTextEdit*>(field); text && text->isReadOnly())
            continue;
        field->setFocus();
        return;
    }
}

} // namespace FormSupport

// ---- RecordPanel ---------------------------------------------------------------------

void RecordPanel::bind(QWidget* field, const QString& column, const QString& caption)
{
    // Binding order is the order of fields() and of the checks in apply, so the first bad field in
    // that order is reported.
    m_bindings.append({field, column, caption});
}

void RecordPanel::setKey(const QString& column, const QString& caption)
{
    m_keyColumn = column;
    m_keyCaption = caption;
}

const QList<QWidget*> RecordPanel::fields() const
{
    QList<QWidget*> out;
    for (const Binding& b : m_bindings)
        out << b.field;
    return out;
}

// A check box reads "1" or "0" to match storedText's form for booleans. An unrecognised widget
// reads as empty text.
QString RecordPanel::fieldText(const QWidget* field)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(field))
        return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(field))
        return combo->currentText();
    if (auto* box = qobject_cast<const QCheckBox*>(field))
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* text = qobject_cast<const QPlainTextEdit*>(field))
        return text->toPlainText();
    return QString();
}

// A missing table or out-of-range row gives empty text, which is how load with row -1 clears the
// fields. Booleans become "1"/"0"; other columns give their display text, so comparisons use the
// formatting the user sees.
QString RecordPanel::storedText(const TableObject* table, int row, const QString& column)
{
    if (!table || row < 0 || row >= table->rowCount())
        return QString();
    const int c = table->fieldIndex(column);
    if (table->def().columns.at(c).type == ColumnType::Boolean)
        return table->value(row, column).toInt() != 0 ? QStringLiteral("1") : QStringLiteral("0");
    return table->data(table->index(row, c), Qt::DisplayRole).toString();
}

// A non-editable combo whose list lacks the text gets index -1, which leaves it with no selection.
// A line edit's cursor goes to 0 so the start of long text shows.
void RecordPanel::load(const TableObject* table, int row)
{
    for (const Binding& b : std::as_const(m_bindings)) {
        const QString text = storedText(table, row, b.column);
        if (auto* edit = qobject_cast<QLineEdit*>(b.field)) {
            edit->setText(text);
            edit->setCursorPosition(0);
        } else if (auto* combo = qobject_cast<QComboBox*>(b.field)) {
            if (combo->isEditable()) {
                combo->setEditText(text);
            } else {
                const int i = combo->findText(text);
                combo->setCurrentIndex(i);
            }
        } else if (auto* box = qobject_cast<QCheckBox*>(b.field)) {
            box->setChecked(text == QLatin1String("1"));
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(b.field)) {
            plain->setPlainText(text);
        }
    }
}

// Without a valid row nothing counts as dirty.
bool RecordPanel::isDirty(const TableObject* table, int row) const
{
    if (!table || row < 0 || row >= table->rowCount())
        return false;
    for (const Binding& b : m_bindings) {
        if (fieldText(b.field) != storedText(table, row, b.column))
            return true;
    }
    return false;
}

// Runs two passes. The first validates every changed field and returns at the first refusal; only
// when all pass are the values written.
QString RecordPanel::apply(TableObject* table, int row) const
{
    if (!table || row < 0 || row >= table->rowCount())
        return QString();
    // Check every changed value first, so a bad one writes nothing.
    QList<QPair<QString, QVariant>> changes;
    for (const Binding& b : m_bindings) {
        const QString text = fieldText(b.field);
        if (text == storedText(table, row, b.column))
            continue;
        QString caption = b.caption;
        // Trailing ASCII or full-width colons are dropped from the caption used in messages, e.g.
        // "名称：" becomes "名称".
        while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QChar(0xFF1A)))
            caption.chop(1);
        // Only plain-text edits may hold line breaks.
        const bool memo = qobject_cast<const QPlainTextEdit*>(b.field) != nullptr;
        const QString refusal = TypedText::controlCharacterRefusal(
            caption, text, memo ? TypedText::LineBreaks::Allowed : TypedText::LineBreaks::Refused);
        if (!refusal.isEmpty())
            return refusal;
        const ColumnType type = table->def().columns.at(table->fieldIndex(b.column)).type;
        bool ok = false;
        // toStored only validates here; the raw text is what setValue receives below.
        TableObject::toStored(type, text, &ok);
        if (!ok) {
            if (type == ColumnType::Integer)
                return QStringLiteral("“%1”必须是整数：%2").arg(caption, text);
            if (type == ColumnType::Date || type == ColumnType::DateTime)
                return QStringLiteral("“%1”不是有效的日期：%2").arg(caption, text);
            return QStringLiteral("“%1”必须是数字：%2").arg(caption, text);
        }
        changes.append({b.column, text});
    }
    for (const auto& change : changes)
        table->setValue(row, change.first, change.second);
    return QString();
}

// Uses FormSupport::setEditable's default, so fields are never shown teal here.
void RecordPanel::setEditable(bool editable)
{
    for (const Binding& b : std::as_const(m_bindings))
        FormSupport::setEditable(b.field, editable);
}

// ---- ColumnProxy ---------------------------------------------------------------------

ColumnProxy::ColumnProxy(QObject* parent) : QSortFilterProxyModel(parent) {}

// invalidateColumnsFilter re-runs filterAcceptsColumn against the new list.
void ColumnProxy::setColumns(TableObject* table, const QList<Column>& columns)
{
    m_table = table;
    m_columns = columns;
    setSourceModel(table);
    invalidateColumnsFilter();
}

void ColumnProxy::setColumnReadOnly(const QString& name, bool readOnly)
{
    for (Column& c : m_columns) {
        if (c.name == name)
            c.readOnly = readOnly;
    }
}

void ColumnProxy::setWriter(const QString& name, std::function<bool(int, const QVariant&)> writer)
{
    m_writers.insert(name, std::move(writer));
}

// Columns are accepted by name, so the proxy keeps the source order of columns, not the order of
// the list.
bool ColumnProxy::filterAcceptsColumn(int sourceColumn, const QModelIndex&) const
{
    if (!m_table)
        return false;
    const QString name = m_table->def().columns.at(sourceColumn).name;
    for (const Column& c : m_columns) {
        if (c.name == name)
            return true;
    }
    return false;
}

// Maps through row 0. In an empty table that index is invalid, so the accepted source columns are
// counted instead. With source columns 1, 4 and 5 accepted, proxy column 1 maps to source column
// 4.
const ColumnProxy::Column* ColumnProxy::columnAt(int proxyCol) const
{
    if (!m_table || proxyCol < 0 || proxyCol >= columnCount())
        return nullptr;
    const int source = mapToSource(index(0, proxyCol)).column();
    int sourceColumn = source;
    if (source < 0) {
        // No rows: count accepted source columns.
        int seen = -1;
        for (int c = 0; c < m_table->columnCount(); ++c) {
            if (filterAcceptsColumn(c, QModelIndex()) && ++seen == proxyCol) {
                sourceColumn = c;
                break;
            }
        }
    }
    if (sourceColumn < 0)
        return nullptr;
    const QString name = m_table->def().columns.at(sourceColumn).name;
    for (const Column& c : m_columns) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

// Linear search over the proxy columns; -1 when the named column is not shown.
int ColumnProxy::proxyColumn(const QString& name) const
{
    for (int c = 0; c < columnCount(); ++c) {
        const Column* col = columnAt(c);
        if (col && col->name == name)
            return c;
    }
    return -1;
}

QVariant ColumnProxy::data(const QModelIndex& index, int role) const
{
    if (role == Qt::BackgroundRole) {
        const Column* c = columnAt(index.column());
        // This is the same colour as setEditable's teal style sheet.
        if (c && c->teal)
            return QColor(0x80, 0xc0, 0xc0);
    }
    return QSortFilterProxyModel::data(index, role);
}

QVariant ColumnProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (const Column* c = columnAt(section))
            return c->caption;
    }
    // An empty vertical header text leaves the rows unnumbered.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QVariant();
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags ColumnProxy::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
    const Column* c = columnAt(index.column());
    // setAllReadOnly overrides every column's own flag, and an unknown column is never editable.
    if (m_allReadOnly || !c || c->readOnly)
        f &= ~Qt::ItemIsEditable;
    return f;
}

// A registered writer receives the source row, not the proxy row. Without one, the plain model
// write runs. Either way, a false result is reported through refused() with the column caption.
bool ColumnProxy::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const Column* c = columnAt(index.column());
    if (!c || role != Qt::EditRole)
        return false;
    const int sourceRow = mapToSource(index).row();
    const auto writer = m_writers.constFind(c->name);
    const bool accepted = writer != m_writers.constEnd() ? (*writer)(sourceRow, value)
                                                         : QSortFilterProxyModel::setData(index, value, role);
    if (!accepted)
        Q_EMIT refused(c->caption, value.toString());
    return accepted;
}

// ---- PickListDelegate ----------------------------------------------------------------

QWidget* PickListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The combo is editable, so a value outside the pick list can still be typed.
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->addItems(m_items);
    return combo;
}

void PickListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    static_cast<QComboBox*>(editor)->setEditText(index.data(Qt::EditRole).toString());
}

void PickListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
}

// With no valid row there is nothing to save, so closing may go on. A refused entry is shown and
// gives false. An existing row with no change returns without posting.
bool RecordPanel::save(QWidget* parent, TableObject* table, int row) const
{
    if (!table || row < 0 || row >= table->rowCount())
        return true;
    const QString problem = apply(table, row);
    if (!problem.isEmpty()) {
        MessageBox::info(parent, problem);
        return false;
    }
    if (!table->isNew(row) && !table->isModified(row))
        return true;
    // A duplicate key is a refusal naming the number; anything else is shown as an error.
    return ErrorDisplay::run(parent, [&] {
        try {
            table->post(row);
        } catch (const DbError& e) {
            // Only a key violation on a panel with a key column becomes a message naming the key
            // value; every other failure is rethrown to ErrorDisplay.
            if (!e.isKeyViolation() || m_keyColumn.isEmpty())
                throw;
            throw UserError(
                QStringLiteral("%1“%2”已存在").arg(m_keyCaption, table->value(row, m_keyColumn).toString()));
        }
    });
}
