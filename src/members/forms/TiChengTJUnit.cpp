#include "members/forms/TiChengTJUnit.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "members/CardDesk.h"
#include "members/MemberQueries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace MemberFormKit;

namespace {
QString allStaff()
{
    return QStringLiteral("所有员工");
}
QString allKinds()
{
    return QStringLiteral("所有类型");
}
QTimeEdit* timePicker(QWidget* parent, const char* name, const QTime& time)
{
    auto* t = new QTimeEdit(time, parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return t;
}
} // namespace

TTiChengTJForm::TTiChengTJForm(QWidget* parent)
    : Window(parent, "TTiChengTJForm", QStringLiteral("提成查询统计")),
      m_model(new MemberListModel(MemberQueries::commissionColumns(), this))
{
    auto* band = titleBand(this, QStringLiteral("提成查询统计"));
    band->setStyleSheet(band->styleSheet() + QStringLiteral(" #Panel1 QCheckBox { color: white; }"));
    auto* bar = static_cast<QHBoxLayout*>(band->layout());
    m_CheckBox1 = check(band, "CheckBox1", "操作员");
    m_ComboBox1 = list(band, "ComboBox1", {});
    m_CheckBox2 = check(band, "CheckBox2", "提成员工");
    m_ComboBox2 = list(band, "ComboBox2", {allStaff()});
    m_CheckBox3 = check(band, "CheckBox3", "时间", true);
    m_DateTimePicker1 = datePicker(band, "DateTimePicker1", Clock::today().addDays(1 - Clock::today().day()));
    m_DateTimePicker2 = timePicker(band, "DateTimePicker2", QTime(0, 0, 0));
    m_DateTimePicker3 = datePicker(band, "DateTimePicker3", Clock::today());
    m_DateTimePicker4 = timePicker(band, "DateTimePicker4", QTime(23, 59, 59));
    m_CheckBox4 = check(band, "CheckBox4", "类型", true);
    m_ComboBox3 = list(band, "ComboBox3", {allKinds(), QStringLiteral("充值"), QStringLiteral("售卡")});
    auto* query = button(band, "Button1", "查询");
    auto* print = button(band, "Button2", "打印");
    print->hide();
    auto* exit = button(band, "Button3", "退出");
    for (QWidget* w : std::initializer_list<QWidget*>{m_CheckBox1, m_ComboBox1, m_CheckBox2, m_ComboBox2, m_CheckBox3,
                                                      m_DateTimePicker1, m_DateTimePicker2})
        bar->addWidget(w);
    bar->addWidget(new QLabel(QStringLiteral("----"), band));
    for (QWidget* w : std::initializer_list<QWidget*>{m_DateTimePicker3, m_DateTimePicker4, m_CheckBox4, m_ComboBox3,
                                                      query, print, exit})
        bar->addWidget(w);
    bar->addStretch(1);

    auto* title = label(this, "QRLabel1", QStringLiteral("员工提成统计"));
    m_fromLabel = label(this, "QRLabel2", QStringLiteral("从时间"));
    m_toLabel = label(this, "QRLabel3", QStringLiteral("到时间"));
    auto* report = new QHBoxLayout;
    report->addWidget(title);
    report->addSpacing(20);
    report->addWidget(m_fromLabel);
    report->addWidget(new QLabel(QStringLiteral("----"), this));
    report->addWidget(m_toLabel);
    report->addStretch(1);
    m_grid = MemberFormKit::grid(this, "DBGridEh1", m_model);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(band);
    layout->addLayout(report);
    layout->addWidget(m_grid, 1);
    resize(1100, 520);
    connect(query, &QPushButton::clicked, this, &TTiChengTJForm::Button1Click);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

void TTiChengTJForm::FormShow()
{
    guard(this, [this] {
        const QString staff = m_ComboBox2->currentText();
        const QString op = m_ComboBox1->currentText();
        m_ComboBox2->clear();
        m_ComboBox2->addItem(allStaff());
        m_ComboBox2->addItems(CardDesk(db()).staffNames());
        m_ComboBox2->setCurrentIndex(std::max(0, m_ComboBox2->findText(staff)));
        m_ComboBox1->clear();
        m_ComboBox1->addItems(MemberQueries(db()).operatorNames());
        if (m_ComboBox1->findText(op) >= 0)
            m_ComboBox1->setCurrentText(op);
    });
    Button1Click();
}

void TTiChengTJForm::Button1Click()
{
    const QDateTime from(m_DateTimePicker1->date(), m_DateTimePicker2->time());
    const QDateTime to(m_DateTimePicker3->date(), m_DateTimePicker4->time());
    // The report names the two dates; a time only when it narrows the whole days.
    m_fromLabel->setText(from.time() == QTime(0, 0) ? TextFormat::dateText(from.date())
                                                    : TextFormat::dateTimeText(from));
    m_toLabel->setText(to.time() == QTime(23, 59, 59) ? TextFormat::dateText(to.date()) : TextFormat::dateTimeText(to));
    CommissionQuery q;
    if (m_CheckBox1->isChecked())
        q.operatorName = m_ComboBox1->currentText();
    if (m_CheckBox2->isChecked() && m_ComboBox2->currentText() != allStaff())
        q.staffName = m_ComboBox2->currentText();
    if (m_CheckBox3->isChecked()) {
        q.from = from;
        q.to = to;
    }
    if (m_CheckBox4->isChecked() && m_ComboBox3->currentText() != allKinds())
        q.kind = m_ComboBox3->currentText();
    m_model->clear();
    guard(this, [&] { m_model->setRows(MemberQueries(db()).commissions(q)); });
}
