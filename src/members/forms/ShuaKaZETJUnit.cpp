/*
 * Shows deposit and spending totals per card. The band's check boxes decide whether the card
 * number and holder fields narrow the query. onFind passes each ticked field to
 * MemberQueries::cardTotals and fills the model, which the grid shows through a GridFilter proxy.
 * The advanced button hands the grid to an optional callback. The history button opens the linked
 * TXiaoFeiLSForm for the selected card. Both links are set from outside.
 */
#include "members/forms/ShuaKaZETJUnit.h"

#include "members/MemberQueries.h"
#include "members/forms/XiaoFeiLSUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace MemberFormKit;

TShuaKaZETJForm::TShuaKaZETJForm(QWidget* parent)
    : Window(parent, "TShuaKaZETJForm", QStringLiteral("刷卡消费总额统计")),
      m_model(new MemberListModel(MemberQueries::cardTotalColumns(), this)), m_filter(new GridFilter(m_model, this))
{
    auto* band = titleBand(this, QStringLiteral("刷卡消费统计"));
    // The cast relies on titleBand giving its band a QHBoxLayout.
    auto* bar = static_cast<QHBoxLayout*>(band->layout());
    m_byCardNo = check(band, "CheckBox1", "卡号");
    m_cardNo = edit(band, "Edit1");
    m_byHolder = check(band, "CheckBox2", "持卡人");
    m_holder = edit(band, "Edit2");
    showWhileTicked(m_byCardNo, m_cardNo);
    showWhileTicked(m_byHolder, m_holder);
    auto* find = button(band, "Button1", "查找");
    auto* advanced = button(band, "Button2", "高级");
    for (QWidget* w : std::initializer_list<QWidget*>{m_byCardNo, m_cardNo, m_byHolder, m_holder, find, advanced})
        bar->addWidget(w);
    bar->addStretch(1);
    band->setStyleSheet(band->styleSheet() + QStringLiteral(" #Panel1 QCheckBox { color: white; }"));
    m_grid = MemberFormKit::grid(this, "DBGridEh1", m_filter);
    auto* history = button(this, "Button3", "消费历史");
    auto* print = button(this, "Button4", "打印");
    print->hide();
    auto* close = button(this, "Button5", "关闭");
    layOutGridWindow(this, band, m_grid, {history, print}, {close});
    resize(960, 520);
    connect(find, &QPushButton::clicked, this, [this] {
        // A new search shows its whole result.
        m_filter->clearConditions();
        onFind();
    });
    connect(advanced, &QPushButton::clicked, this, [this] {
        if (m_advanced)
            m_advanced(m_grid);
    });
    // After each reset the first row is selected, so the history button has a current row at once.
    connect(m_filter, &QAbstractItemModel::modelReset, this, [this] {
        if (m_filter->rowCount() > 0)
            m_grid->setCurrentIndex(m_filter->index(0, 0));
    });
    connect(history, &QPushButton::clicked, this, &TShuaKaZETJForm::onShowHistory);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void TShuaKaZETJForm::FormShow()
{
    onFind();
}

void TShuaKaZETJForm::onFind()
{
    // An unticked box leaves its value unset. A ticked box passes the field's text even when that
    // text is empty.
    std::optional<QString> cardNo;
    std::optional<QString> holder;
    if (m_byCardNo->isChecked())
        cardNo = m_cardNo->text();
    if (m_byHolder->isChecked())
        holder = m_holder->text();
    m_model->clear();
    guard(this, [&] { m_model->setRows(MemberQueries(db()).cardTotals(cardNo, holder)); });
}

void TShuaKaZETJForm::onShowHistory()
{
    // The view's row is mapped through the filter to a source row in m_model.
    const int row = m_filter->sourceRow(m_grid->currentIndex().row());
    if (!m_history || row < 0)
        return;
    // Columns 0 and 1 of the source row are passed as text, and column 3 is formatted as a number.
    m_history->setCard(m_model->value(row, 0).toString(), m_model->value(row, 1).toString(),
                       MemberListModel::display(m_model->value(row, 3), MemberListModel::Kind::Number));
    // Hiding before showing and raising brings an already open history window to the front.
    m_history->hide();
    m_history->show();
    m_history->raise();
}
