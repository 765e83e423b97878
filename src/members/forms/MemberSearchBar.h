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
    QCheckBox* m_byCardNo;
    QCheckBox* m_byHolder;
    QCheckBox* m_byState;
    QLineEdit* m_cardNo;
    QLineEdit* m_holder;
    QComboBox* m_state;
    QPushButton* m_find;
    QPushButton* m_advanced;
};
