/*
 * Builds the criteria bar: a heading, three check boxes that each show or hide their field, and
 * the find and advanced buttons, which the owning window reaches through accessors and connects.
 * search() reads only the ticked criteria into a MemberSearch.
 */
#include "members/forms/MemberSearchBar.h"

#include "members/forms/MemberFormKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace MemberFormKit;

MemberSearchBar::MemberSearchBar(QWidget* parent, const QString& heading, const QStringList& states, bool accelerators)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel1"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#Panel1 { background-color: #2060a0; } #Panel1 QLabel, #Panel1 QCheckBox { color: "
                                 "white; }"));
    auto* title = label(this, "Heading", heading);
    QFont font = title->font();
    font.setPointSize(font.pointSize() + 4);
    font.setBold(true);
    title->setFont(font);
    // With accelerators the captions carry & mnemonics; without, they are plain.
    m_byCardNo = check(this, "CheckBox1", accelerators ? "卡号(&K)" : "卡号");
    m_byHolder = check(this, "CheckBox2", accelerators ? "持卡人(&R)" : "持卡人");
    m_byState = check(this, "CheckBox3", accelerators ? "状态(&Z)" : "状态");
    m_cardNo = edit(this, "Edit1");
    m_holder = edit(this, "Edit2");
    m_cardNo->setPlaceholderText(QStringLiteral("卡号或其开头"));
    m_holder->setPlaceholderText(QStringLiteral("姓名或手机号的一部分"));
    m_state = list(this, "ComboBox1", states);
    m_find = button(this, "Button13", accelerators ? "查找(&F)" : "查找");
    m_advanced = button(this, "Button14", accelerators ? "高级(&V)" : "高级");
    // The boxes start unticked, so every field starts hidden until its box is ticked.
    showWhileTicked(m_byCardNo, m_cardNo);
    showWhileTicked(m_byHolder, m_holder);
    showWhileTicked(m_byState, m_state);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(title);
    layout->addSpacing(20);
    for (QWidget* w : std::initializer_list<QWidget*>{m_byCardNo, m_cardNo, m_byHolder, m_holder, m_byState, m_state,
                                                      m_find, m_advanced})
        layout->addWidget(w);
    layout->addStretch(1);
    // Enter in a criterion searches, as a card reader ends its number with it.
    connect(m_cardNo, &QLineEdit::returnPressed, m_find, &QPushButton::click);
    // click() presses the button as if by the mouse, so whatever the owner connected to clicked
    // runs; the state combo has no such link.
    connect(m_holder, &QLineEdit::returnPressed, m_find, &QPushButton::click);
}

MemberSearch MemberSearchBar::search() const
{
    // Unticked criteria keep their defaults, while a ticked but empty field still gives an empty
    // string. Example: card number ticked with "80" and the others unticked fills only cardNo.
    MemberSearch s;
    if (m_byCardNo->isChecked())
        s.cardNo = m_cardNo->text();
    if (m_byHolder->isChecked())
        s.holder = m_holder->text();
    if (m_byState->isChecked())
        s.state = m_state->currentText();
    return s;
}
