/*
 * Builders shared by the member windows: each creates a Qt control under its parent with its
 * objectName and the same setup. guard sends handlers through ErrorDisplay::run; Window calls
 * FormShow on every showing the program asks for; enterMovesFocus installs an event filter that
 * turns Enter into a move to the next field that takes input; layOutGridWindow arranges bar, grid
 * and button column.
 */
#include "members/forms/MemberFormKit.h"

#include "common/Session.h"
#include "common/forms/DateEdit.h"
#include "common/forms/ErrorDisplay.h"
#include "data/Sql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace MemberFormKit {

QSqlDatabase db()
{
    return Sql::db();
}

QString operatorName()
{
    return Session::instance().operatorName();
}

QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // With auto-default off, the button never becomes the default button a dialog presses on
    // Enter.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* edit(QWidget* parent, const char* name, const QString& text, bool readOnly)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    // Going through setReadOnly gives read-only fields the grey background as well.
    setReadOnly(e, readOnly);
    return e;
}

QComboBox* list(QWidget* parent, const char* name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    return c;
}

QDateEdit* datePicker(QWidget* parent, const char* name, const QDate& date)
{
    auto* d = new DateEdit(date, parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    // Month and day are shown without leading zeros.
    d->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    return d;
}

QCheckBox* check(QWidget* parent, const char* name, const char* caption, bool checked)
{
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(checked);
    return c;
}

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QWidget* titleBand(QWidget* parent, const QString& heading, QLabel** out)
{
    auto* band = new QWidget(parent);
    band->setObjectName(QStringLiteral("Panel1"));
    band->setAttribute(Qt::WA_StyledBackground);
    // The style is scoped by the Panel1 name, so only the band and the labels inside it are
    // coloured; MemberSearchBar styles its bar the same way.
    band->setStyleSheet(QStringLiteral("#Panel1 { background-color: #2060a0; } #Panel1 QLabel { color: white; }"));
    auto* layout = new QHBoxLayout(band);
    auto* title = new QLabel(heading, band);
    title->setObjectName(QStringLiteral("Heading"));
    QFont font = title->font();
    font.setPointSize(font.pointSize() + 4);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    // out is optional; it hands back the heading label so the caller can change its text later.
    if (out)
        *out = title;
    return band;
}

void setReadOnly(QLineEdit* field, bool readOnly)
{
    field->setReadOnly(readOnly);
    // The empty sheet restores the default look when a field becomes editable again.
    field->setStyleSheet(readOnly ? QStringLiteral("QLineEdit { background-color: #e0e0e0; }") : QString());
}

void showWhileTicked(QCheckBox* box, QWidget* field)
{
    // The field starts in step with the box; the connection keeps it so and ends when the field is
    // destroyed.
    field->setVisible(box->isChecked());
    QObject::connect(box, &QCheckBox::toggled, field, &QWidget::setVisible);
}

namespace {

class EnterMovesOn : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Keys other than Return and Enter reach the field as usual.
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        auto* field = qobject_cast<QWidget*>(watched);
        // For an editable combo the key arrives at its line edit, so the walk starts from the
        // combo itself and skips past it.
        if (auto* combo = qobject_cast<QComboBox*>(field->parentWidget()))
            field = combo;
        QWidget* next = field->nextInFocusChain();
        // The walk stops at the first widget that takes input or on coming back round to the
        // field, which then keeps the focus.
        while (next && next != field && !takesInput(field, next))
            next = next->nextInFocusChain();
        if (next)
            next->setFocus(Qt::TabFocusReason);
        // Enter is consumed even when nothing else takes input, so the field's own Enter handling,
        // such as returnPressed, does not run.
        return true;
    }

private:
    static bool takesInput(const QWidget* field, const QWidget* w)
    {
        // Refuses the field's own children, disabled, hidden and non-tab-focusable widgets; among
        // line edits only editable ones count, and other widgets that pass are accepted.
        if (field->isAncestorOf(w) || !w->isEnabled() || !w->isVisible() || !(w->focusPolicy() & Qt::TabFocus))
            return false;
        const auto* edit = qobject_cast<const QLineEdit*>(w);
        return !edit || !edit->isReadOnly();
    }
};

} // namespace

void enterMovesFocus(const QList<QWidget*>& fields)
{
    for (QWidget* field : fields) {
        // The filter is parented to the field and dies with it; an editable combo shares it with
        // its line edit, which is where its keys arrive.
        auto* filter = new EnterMovesOn(field);
        field->installEventFilter(filter);
        if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(filter);
    }
}

QTableView* grid(QWidget* parent, const char* name, QAbstractItemModel* model)
{
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

bool guard(QWidget* parent, const std::function<void()>& action)
{
    return ErrorDisplay::run(parent, action);
}

Window::Window(QWidget* parent, const char* objectName, const QString& caption) : QWidget(parent)
{
    // The Window flag makes it a top-level window even though it has a parent.
    setWindowFlag(Qt::Window);
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(caption);
}

void Window::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring from the task bar;
    // only shows started by the program refresh the window.
    if (!event->spontaneous())
        FormShow();
}

void layOutGridWindow(QWidget* window, QWidget* bar, QWidget* grid, const QList<QWidget*>& top,
                      const QList<QWidget*>& bottom)
{
    auto* side = new QVBoxLayout;
    for (QWidget* w : top)
        side->addWidget(w);
    side->addStretch(1);
    for (QWidget* w : bottom)
        side->addWidget(w);
    auto* body = new QHBoxLayout;
    // The grid takes all spare width; the stretch in the side column pushes the bottom buttons to
    // its foot.
    body->addWidget(grid, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(bar);
    layout->addLayout(body, 1);
}

} // namespace MemberFormKit
