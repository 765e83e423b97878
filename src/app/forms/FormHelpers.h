#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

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

// FillOperatorList: the names in the order given, the first one selected.
inline void fillOperatorList(QComboBox* box, const QStringList& names)
{
    box->clear();
    box->addItems(names);
    if (!names.isEmpty())
        box->setCurrentIndex(0);
}

} // namespace FormHelpers
