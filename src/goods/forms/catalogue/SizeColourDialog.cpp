/*
 * Builds a modal dialog with two checkable lists, one for sizes and one for colours, where row i
 * of each list shows entry i of the list passed in. choose() runs the dialog with exec() and, on
 * OK, maps the ticked rows back to those entries by position. OK is refused with a message until
 * at least one size and one colour are ticked, and cancelling yields no choice at all.
 */
#include "goods/forms/catalogue/SizeColourDialog.h"

#include "common/forms/DialogButtons.h"
#include "common/forms/MessageBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each entry becomes one checkable row in the same order as the list passed in, and every row
// starts unchecked so nothing is chosen by default.
QListWidget* checkList(QWidget* parent, const char* name, const QList<SizeColourModels::Entry>& entries)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    for (const SizeColourModels::Entry& e : entries) {
        auto* item = new QListWidgetItem(e.name, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    return list;
}

// Relies on row order matching entry order, and stops at the shorter of the two counts; for
// entries A, B, C with rows 0 and 2 ticked the result is A, C.
QList<SizeColourModels::Entry> ticked(const QListWidget* list, const QList<SizeColourModels::Entry>& entries)
{
    QList<SizeColourModels::Entry> chosen;
    for (int i = 0; i < list->count() && i < entries.size(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            chosen << entries.at(i);
    }
    return chosen;
}

} // namespace

SizeColourDialog::SizeColourDialog(const QList<SizeColourModels::Entry>& sizes,
                                   const QList<SizeColourModels::Entry>& colours, QWidget* parent)
    : QDialog(parent), m_sizes(sizes), m_colours(colours), m_sizeList(checkList(this, "sizeList", sizes)),
      m_colourList(checkList(this, "colourList", colours))
{
    setWindowTitle(QStringLiteral("尺码×色标"));
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("尺码（商品型号）:"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("色标:"), this), 0, 1);
    lists->addWidget(m_sizeList, 1, 0);
    lists->addWidget(m_colourList, 1, 1);
    DialogButtons buttons(this);
    // OK checks the choice before accepting, so an empty choice leaves the dialog open with only
    // the message shown.
    connect(buttons.ok, &QPushButton::clicked, this, [this] {
        const Choice c = choice();
        if (c.sizes.isEmpty() || c.colours.isEmpty()) {
            MessageBox::info(this, QStringLiteral("请至少选择一个尺码和一个色标"));
            return;
        }
        accept();
    });
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons.row);
}

SizeColourDialog::Choice SizeColourDialog::choice() const
{
    return {ticked(m_sizeList, m_sizes), ticked(m_colourList, m_colours)};
}

std::optional<SizeColourDialog::Choice> SizeColourDialog::choose(const QList<SizeColourModels::Entry>& sizes,
                                                                 const QList<SizeColourModels::Entry>& colours,
                                                                 QWidget* parent)
{
    SizeColourDialog dialog(sizes, colours, parent);
    // The dialog lives on the stack, so its ticks are still readable after exec() returns; on
    // cancel the caller gets nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}
