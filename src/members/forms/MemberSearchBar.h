#pragma once

#include "members/MemberQueries.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The criteria bar of the member and card query windows: card number, holder and state,
// each a check box whose field shows while it is ticked, then "查找" and "高级".
class MemberSearchBar : public QWidget
{
    Q_OBJECT

public:
    MemberSearchBar(QWidget* parent, const QString& heading, const QStringList& states, bool accelerators);

    MemberSearch search() const;
    QPushButton* findButton() const { return m_find; }
    QPushButton* advancedButton() const { return m_advanced; }

private:
    QCheckBox* m_CheckBox1;
    QCheckBox* m_CheckBox2;
    QCheckBox* m_CheckBox3;
    QLineEdit* m_Edit1;
    QLineEdit* m_Edit2;
    QComboBox* m_ComboBox1;
    QPushButton* m_find;
    QPushButton* m_advanced;
};
