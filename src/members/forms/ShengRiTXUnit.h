#pragma once

#include "members/forms/MemberFormKit.h"

class QTableView;
class MemberListModel;

// "生日提醒": holders whose birthday fell on one of the last days (parameter 11).
class TShengRiTXForm : public MemberFormKit::Window
{
    Q_OBJECT

public:
    explicit TShengRiTXForm(QWidget* parent = nullptr);

    MemberListModel* model() const { return m_model; }

    // Fills the list; true when it holds a card. Run after every login and every showing.
    bool FindBirthdays();
    void FormShow() override;

private:
    MemberListModel* m_model;
    QTableView* m_grid;
};
