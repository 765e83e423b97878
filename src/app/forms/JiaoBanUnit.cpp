#include "app/forms/JiaoBanUnit.h"

#include "app/OperatorService.h"
#include "app/forms/FormHelpers.h"
#include "common/forms/MessageBox.h"
#include "data/DbError.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace FormHelpers;

TJiaoBanForm::TJiaoBanForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TJiaoBanForm"));
    setWindowTitle(QStringLiteral("交接班"));

    auto* heading = named(label("操作员交接班"), "Label1");
    QFont big = heading->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    heading->setFont(big);
    m_ComboBox1 = named(new QComboBox, "ComboBox1");
    m_ComboBox1->setEditable(true); // a name may also be typed
    m_Edit1 = passwordEdit("Edit1");
    m_Button2 = button("Button2", "接班");
    m_Button3 = button("Button3", "下班");
    m_Button4 = button("Button4", "取消");

    auto* grid = new QGridLayout;
    grid->addWidget(label("操作员："), 0, 0);
    grid->addWidget(m_ComboBox1, 0, 1);
    grid->addWidget(label("您的密码："), 1, 0);
    grid->addWidget(m_Edit1, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_Button2);
    buttons->addWidget(m_Button3);
    buttons->addWidget(m_Button4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(m_Button2, &QPushButton::clicked, this, &TJiaoBanForm::Button2Click);
    connect(m_Button3, &QPushButton::clicked, this, &TJiaoBanForm::Button3Click);
    connect(m_Button4, &QPushButton::clicked, this, &TJiaoBanForm::Button4Click);
    // Enter in the password takes over.
    enterChain({m_ComboBox1, m_Edit1}, [this] { Button2Click(); });
}

void TJiaoBanForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TJiaoBanForm::FormShow()
{
    resetOperatorPrompt(this, m_ComboBox1, m_Edit1);
}

void TJiaoBanForm::Button2Click()
{
    const QString name = m_ComboBox1->currentText();
    if (!passwordAccepted(this, name, m_Edit1->text(), QStringLiteral("操作员与密码错误，请检查"))) {
        selectRefused(m_Edit1);
        return;
    }
    m_Edit1->clear();
    Q_EMIT takenOver(name);
    close();
}

void TJiaoBanForm::Button3Click()
{
    close();
    Q_EMIT offDuty();
}

void TJiaoBanForm::Button4Click()
{
    close();
}
