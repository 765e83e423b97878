/*
 * Lists card holders returned by MemberQueries::birthdays for today's date in a read-only grid.
 * FindBirthdays empties and refills the model and reports whether any row came back. FormShow
 * simply calls it, so each showing is fresh. The print button is created but hidden.
 */
#include "members/forms/ShengRiTXUnit.h"

#include "common/Clock.h"
#include "members/MemberQueries.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace MemberFormKit;

TShengRiTXForm::TShengRiTXForm(QWidget* parent)
    : Window(parent, "TShengRiTXForm", QStringLiteral("生日提醒")),
      m_model(new MemberListModel(MemberQueries::birthdayColumns(), this))
{
    auto* band = titleBand(this, QStringLiteral("生日提醒"));
    m_grid = MemberFormKit::grid(this, "DBGridEh1", m_model);
    auto* print = button(this, "Button1", "打印");
    print->hide();
    auto* exit = button(this, "Button2", "退出");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(print);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(band);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(700, 420);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

bool TShengRiTXForm::FindBirthdays()
{
    // The list is emptied first, so a failed query leaves it empty and FindBirthdays returns
    // false.
    m_model->clear();
    guard(this, [this] { m_model->setRows(MemberQueries(db()).birthdays(Clock::today())); });
    return m_model->rowCount() > 0;
}

void TShengRiTXForm::FormShow()
{
    FindBirthdays();
}
