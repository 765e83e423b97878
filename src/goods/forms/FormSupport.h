#pragma once

#include <QList>
#include <QPair>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>

class QHBoxLayout;
class QPushButton;
class QWidget;
class TableObject;

namespace FormSupport {

// Runs a handler; a database or other failure goes to the default error handler and
// stops the handler there. Returns false when it failed.
bool guard(QWidget* parent, const std::function<void()>& action);

// Enter in a line edit or combo box moves the focus to the next control.
void enterMovesFocus(QWidget* field);

// A field shown teal and read-only, or white and editable.
void setEditable(QWidget* field, bool editable, bool teal = false);

// Gives the keyboard to the first of the fields the user can type in.
void focusFirstEditable(const QList<QWidget*>& fields);

// Escape that no field took closes the window, as it does a dialog.
void escapeCloses(QWidget* window);

// Before a window holding typed, unsaved rows closes (or the program quits): asks
// "有尚未保存的数据，是否保存？" with 保存 (save; false when it was refused), 不保存 (drop)
// and 取消. True when the window may close; nothing unsaved closes without a question.
bool mayClose(QWidget* window, bool unsaved, const std::function<bool()>& save, const std::function<void()>& drop);

// Buttons (objectName, caption) appended to row in order; none takes Enter.
QList<QPushButton*> addButtons(QWidget* parent, QHBoxLayout* row,
                               const QList<QPair<const char*, const char*>>& buttons);

} // namespace FormSupport

// Edit fields bound to the columns of one row of a table object. Values reach the row
// only through apply(), which checks every number first and every text against the rule of
// typed text (TypedText), naming the field in its message, so a bad entry writes nothing.
class RecordPanel
{
public:
    void bind(QWidget* field, const QString& column, const QString& caption);
    // The row's key, named in the message when a save meets a duplicate ("编号“3”已存在").
    void setKey(const QString& column, const QString& caption);
    const QList<QWidget*> fields() const;

    void load(const TableObject* table, int row); // row -1 clears the fields
    bool isDirty(const TableObject* table, int row) const;
    // Empty on success; otherwise the message to show (nothing was written).
    QString apply(TableObject* table, int row) const;
    // Applies the fields and posts the row when it is new or changed; a bad entry or a
    // failed post is shown and gives false, and the fields keep what was typed.
    bool save(QWidget* parent, TableObject* table, int row) const;
    void setEditable(bool editable);

private:
    struct Binding
    {
        QWidget* field;
        QString column;
        QString caption;
    };
    static QString fieldText(const QWidget* field);
    static QString storedText(const TableObject* table, int row, const QString& column);
    QList<Binding> m_bindings;
    QString m_keyColumn;
    QString m_keyCaption;
};

// Some columns of a table object under captions, each read-only or editable; a value the
// table refuses (a text in a number column) is reported through refused().
class ColumnProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString name;
        QString caption;
        bool readOnly = false;
        bool teal = false; // shown on the teal of values the user does not type
    };

    explicit ColumnProxy(QObject* parent = nullptr);
    void setColumns(TableObject* table, const QList<Column>& columns);
    void setColumnReadOnly(const QString& name, bool readOnly);
    void setAllReadOnly(bool readOnly) { m_allReadOnly = readOnly; }
    // Replaces the plain write of a column's value: (source row, value) -> accepted.
    void setWriter(const QString& name, std::function<bool(int, const QVariant&)> writer);
    int proxyColumn(const QString& name) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void refused(const QString& caption, const QString& text);

protected:
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const override;

private:
    const Column* columnAt(int proxyColumn) const;

    TableObject* m_table = nullptr;
    QList<Column> m_columns;
    QList<int> m_sourceColumns; // source column of each listed column, in source order
    QHash<QString, std::function<bool(int, const QVariant&)>> m_writers;
    bool m_allReadOnly = false;
};

// A grid column edited through an editable drop-down list of names (a pick list).
class PickListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setItems(const QStringList& items) { m_items = items; }
    QStringList items() const { return m_items; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QStringList m_items;
};
