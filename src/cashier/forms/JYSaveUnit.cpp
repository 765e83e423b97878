#include "cashier/forms/JYSaveUnit.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TJYSaveForm::TJYSaveForm(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("TJYSaveForm"));
    setModal(true);
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Box);
    auto* message = new QLabel(QStringLiteral("交易已经保存，按回车键关闭本窗口，按F1重新打印单据"), panel);
    message->setObjectName(QStringLiteral("Label1"));
    QFont big = message->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    message->setFont(big);

    auto* grid = new QGridLayout;
    const char* captions[] = {"金额累计：", "实收金额：", "找零金额："};
    for (int i = 0; i < 3; ++i) {
        m_edits[i] = new QLineEdit(panel);
        m_edits[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        // Read-only and disabled, yet plainly readable (the colours below hold in the
        // disabled state), large like the till's total; never focused, so Enter still comes
        // to the window.
        m_edits[i]->setReadOnly(true);
        m_edits[i]->setEnabled(false);
        m_edits[i]->setFocusPolicy(Qt::NoFocus);
        m_edits[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_edits[i]->setStyleSheet(QStringLiteral(
            "QLineEdit { color: white; background: black; font-size: 28px; font-weight: bold; padding: 2px 6px; }"));
        auto* caption = new QLabel(QString::fromUtf8(captions[i]), panel);
        caption->setFont(big);
        auto* unit = new QLabel(QStringLiteral("元"), panel);
        unit->setFont(big);
        grid->addWidget(caption, i, 0);
        grid->addWidget(m_edits[i], i, 1);
        grid->addWidget(unit, i, 2);
    }
    auto* inner = new QVBoxLayout(panel);
    inner->addWidget(message);
    inner->addLayout(grid);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    setFocusPolicy(Qt::StrongFocus); // the fields take no focus: Enter comes to the window itself
}

void TJYSaveForm::showSaved(const QString& total, const QString& received, const QString& change,
                            std::function<void()> reprint)
{
    m_reprint = std::move(reprint);
    m_edits[0]->setText(total);
    m_edits[1]->setText(received);
    m_edits[2]->setText(change);
    setFocus();
    exec();
    m_reprint = nullptr;
}

void TJYSaveForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    if (event->key() == Qt::Key_F1 && m_reprint) {
        m_reprint();
        setFocus(); // a message from the printer must not leave Enter without a target
        return;
    }
    event->accept(); // no other key, Escape included, does anything here
}
