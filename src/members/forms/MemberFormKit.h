#pragma once

#include "members/MemberListModel.h"

#include <QSqlDatabase>
#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The current card of the member window, as its six texts.
struct CurrentCard
{
    QString cardNo;
    QString type;
    QString balance;
    QString fee;
    QString holder;
    QString points;
};

// Small builders shared by the member windows; controls get their names as objectName.
namespace MemberFormKit {

QSqlDatabase db();
QString operatorName();

QPushButton* button(QWidget* parent, const char* name, const char* caption);
QLineEdit* edit(QWidget* parent, const char* name, const QString& text = {}, bool readOnly = false);
QComboBox* list(QWidget* parent, const char* name, const QStringList& items);
QDateEdit* datePicker(QWidget* parent, const char* name, const QDate& date);
QCheckBox* check(QWidget* parent, const char* name, const char* caption, bool checked = false);
QLabel* label(QWidget* parent, const char* name, const QString& text);
// The coloured heading band at the top of a window.
QWidget* titleBand(QWidget* parent, const QString& heading, QLabel** label = nullptr);
void setReadOnly(QLineEdit* field, bool readOnly);
// A check box whose field is shown only while it is ticked.
void showWhileTicked(QCheckBox* box, QWidget* field);
// In an edit panel Enter moves on to the next field that takes input, as a card reader or
// a person typing expects.
void enterMovesFocus(const QList<QWidget*>& fields);
// A read-only, whole-row grid over model.
QTableView* grid(QWidget* parent, const char* name, QAbstractItemModel* model);
// The list windows' layout: the bar on top, the grid filling the rest, and at its right a
// column of buttons, those of top first and those of bottom at the foot.
void layOutGridWindow(QWidget* window, QWidget* bar, QWidget* grid, const QList<QWidget*>& top,
                      const QList<QWidget*>& bottom);

// Runs a handler; a refusal or a failure is shown and the handler stops. False on failure.
bool guard(QWidget* parent, const std::function<void()>& action);

// A window of the program: created once, hidden when closed, refreshed on every showing
// (not on restoring it from the task bar).
class Window : public QWidget
{
    Q_OBJECT

public:
    explicit Window(QWidget* parent, const char* objectName, const QString& caption);
    virtual void FormShow() {}

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace MemberFormKit
