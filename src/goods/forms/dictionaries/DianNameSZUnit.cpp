/*
 * Fills a list with the branch items from DictionaryService and, on each non-spontaneous show,
 * preselects the one whose text matches the current branch item. Applying passes the selected item
 * text to DictionaryService::applyBranch. When that succeeds, branchApplied is emitted with the
 * number and name split from the text at its first '='. Confirm applies and closes only if the
 * guarded call did not fail, Apply applies and stays open, and Cancel just closes.
 */
#include "goods/forms/dictionaries/DianNameSZUnit.h"

#include "data/BaseInfoDMUnit.h"
#include "data/TableObject.h"
#include "goods/DictionaryService.h"
#include "goods/forms/FormSupport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TDianNameSZForm::TDianNameSZForm(TBaseInfoDM* dm, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_list(new QListWidget(this))
{
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("TDianNameSZForm"));
    setWindowTitle(QStringLiteral("店名设置"));
    auto* label = new QLabel(QStringLiteral("设置本店名称:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_list->setObjectName(QStringLiteral("ListBox1"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const QList<QPushButton*> made =
        FormSupport::addButtons(this, buttons, {{"Button1", "确定"}, {"Button2", "取消"}, {"Button3", "应用"}});
    connect(made.at(0), &QPushButton::clicked, this, &TDianNameSZForm::onConfirm);
    connect(made.at(1), &QPushButton::clicked, this, &TDianNameSZForm::onCancel);
    connect(made.at(2), &QPushButton::clicked, this, &TDianNameSZForm::onApply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(360, 320);
    FormSupport::escapeCloses(this);
}

void TDianNameSZForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Restoring a minimized window is no new showing: what was typed stays.
    if (!event->spontaneous())
        FormShow();
}

void TDianNameSZForm::FormShow()
{
    FormSupport::guard(this, [this] {
        const QSqlDatabase db = m_dm->TB_PARAMS()->database();
        m_list->clear();
        m_list->addItems(DictionaryService::branchItems(db));
        const QString current = DictionaryService::currentBranchItem(db);
        // Clears the current row and selection first, so when no item matches, nothing stays
        // selected and a later apply does nothing.
        m_list->setCurrentRow(-1);
        m_list->clearSelection();
        for (int i = 0; i < m_list->count(); ++i) {
            // An empty current item never matches, so no row is preselected in that case.
            if (!current.isEmpty() && m_list->item(i)->text() == current) {
                m_list->setCurrentRow(i);
                break;
            }
        }
    });
}

bool TDianNameSZForm::apply()
{
    // Having nothing selected counts as success, so Confirm still closes the window.
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return true;
    const QString item = selected.first()->text();
    bool applied = false;
    // ok is what the guard reports for the call, and applied is applyBranch's own answer. A false
    // applied emits nothing but still returns true.
    const bool ok = FormSupport::guard(this, [&] { applied = DictionaryService::applyBranch(m_dm, item); });
    if (ok && applied) {
        // For "3=东门店", at is 1, giving number 3 and name "东门店". Without '=', at is -1, and
        // QString::left(-1) returns the whole text, so toInt yields 0 unless the whole text is a
        // number.
        const int at = item.indexOf(QLatin1Char('='));
        Q_EMIT branchApplied(item.left(at).toInt(), item.mid(at + 1));
    }
    return ok;
}

void TDianNameSZForm::onConfirm()
{
    // Closes only when apply returned true.
    if (apply())
        close();
}

void TDianNameSZForm::onCancel()
{
    close();
}

void TDianNameSZForm::onApply()
{
    apply();
}
