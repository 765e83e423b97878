#pragma once

#include "app/OperatorService.h"
#include "common/forms/EnterKey.h"
#include "common/forms/ErrorDisplay.h"
#include "common/forms/MessageBox.h"
#include "data/DbError.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <utility>

// Small builders for the shell's windows: controls get their names as objectName.
namespace FormHelpers {

template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

inline QPushButton* button(const char* name, const char* caption)
{
    auto* b = named(new QPushButton(QString::fromUtf8(caption)), name);
    b->setAutoDefault(false);
    return b;
}

inline QLabel* label(const char* text)
{
    return new QLabel(QString::fromUtf8(text));
}

// A password field: typed characters show as "#", the text is never read from storage.
inline QLineEdit* passwordEdit(const char* name)
{
    auto* edit = named(new QLineEdit, name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 35;"));
    return edit;
}

// Captions in the left column, their fields in the right one, a row each.
inline QGridLayout* labelledGrid(std::initializer_list<std::pair<const char*, QWidget*>> rows)
{
    auto* grid = new QGridLayout;
    int r = 0;
    for (const auto& [caption, field] : rows) {
        grid->addWidget(label(caption), r, 0);
        grid->addWidget(field, r, 1);
        ++r;
    }
    return grid;
}

// Enter in each field moves to the next one that is enabled; in the last one it confirms.
inline void enterChain(const QList<QWidget*>& fields, std::function<void()> confirm)
{
    for (int i = 0; i < fields.size(); ++i) {
        QWidget* field = fields.at(i);
        if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
            field = combo->lineEdit();
        EnterKey::onEnter(field, [fields, i, confirm] {
            for (int next = i + 1; next < fields.size(); ++next) {
                if (fields.at(next)->isEnabled()) {
                    fields.at(next)->setFocus(Qt::TabFocusReason);
                    return;
                }
            }
            confirm();
        });
    }
}

// The first enabled field takes the keyboard, so nothing typed is lost.
inline void focusFirst(const QList<QWidget*>& fields)
{
    for (QWidget* field : fields) {
        if (field->isEnabled()) {
            field->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// After a refusal the refused text is selected: the next typing or swipe replaces it.
inline void selectRefused(QLineEdit* field)
{
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

// FillOperatorList: the names in the order given, the first one selected.
inline void fillOperatorList(QComboBox* box, const QStringList& names)
{
    box->clear();
    box->addItems(names);
    if (!names.isEmpty())
        box->setCurrentIndex(0);
}

// Shows the operator prompt afresh: the list filled again, the password empty and focused.
inline void resetOperatorPrompt(QWidget* parent, QComboBox* names, QLineEdit* password)
{
    ErrorDisplay::run(parent, [names] { fillOperatorList(names, OperatorService::operatorNames()); });
    password->clear();
    password->setFocus();
}

// A name typed at login or handover that is no operator's is refused before its password.
inline bool operatorKnown(QWidget* parent, const QString& name)
{
    bool known = false;
    try {
        known = OperatorService::isOperator(name);
    } catch (const DbError& e) {
        MessageBox::error(parent, e.text());
        return false;
    }
    if (!known)
        MessageBox::info(parent, QStringLiteral("操作员与密码错误，请检查"));
    return known;
}

// Checks the typed password of the chosen operator; a wrong one shows refusal, a database
// failure its own text. True when the operator may go on.
inline bool passwordAccepted(QWidget* parent, const QString& name, const QString& typed, const QString& refusal)
{
    bool accepted = false;
    if (!ErrorDisplay::run(parent, [&] { accepted = OperatorService::logIn(name, typed); }))
        return false;
    if (!accepted)
        MessageBox::info(parent, refusal);
    return accepted;
}

} // namespace FormHelpers
