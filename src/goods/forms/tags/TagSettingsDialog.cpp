/*
 * Edits a TagLayout. A combo of common label sizes and two millimetre spin boxes are kept in step
 * in both directions. Choosing a common size writes its width and height into the boxes. Typing
 * values moves the combo to the matching size, or to the last entry, "自定义". layout() reads only
 * the boxes and check boxes, so the combo is just a shortcut. choose runs the dialog modally.
 */
#include "goods/forms/tags/TagSettingsDialog.h"

#include "common/forms/DialogButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QDoubleSpinBox* millimetres(QWidget* parent, const char* name, double min)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    // Whole millimetres only, from min up to 200; the bounds make the spin box clamp any value set
    // into it.
    box->setRange(min, 200);
    box->setDecimals(0);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

} // namespace

TagSettingsDialog::TagSettingsDialog(const TagLayout& layout, QWidget* parent)
    : QDialog(parent), m_size(new QComboBox(this)), m_width(millimetres(this, "widthMm", 15)),
      m_height(millimetres(this, "heightMm", 10)), m_shopName(new QCheckBox(QStringLiteral("显示店名"), this)),
      m_memberPrice(new QCheckBox(QStringLiteral("显示会员价"), this))
{
    setWindowTitle(QStringLiteral("价签设置"));
    m_size->setObjectName(QStringLiteral("tagSize"));
    for (const auto& s : TagLayout::commonSizes())
        m_size->addItem(QStringLiteral("%1×%2 mm").arg(s.first).arg(s.second), QSize(s.first, s.second));
    // The custom entry has no item data, so onSizeChosen sees an empty size for it and leaves the
    // typed values alone.
    m_size->addItem(QStringLiteral("自定义"));
    m_shopName->setObjectName(QStringLiteral("showShopName"));
    m_memberPrice->setObjectName(QStringLiteral("showMemberPrice"));

    m_width->setValue(layout.widthMm);
    m_height->setValue(layout.heightMm);
    m_shopName->setChecked(layout.showShopName);
    m_memberPrice->setChecked(layout.showMemberPrice);
    const int common = m_size->findData(QSize(int(layout.widthMm), int(layout.heightMm)));
    // The index is set before the signal is connected, so opening the dialog does not overwrite
    // the stored width and height.
    m_size->setCurrentIndex(common >= 0 ? common : m_size->count() - 1);
    connect(m_size, &QComboBox::currentIndexChanged, this, &TagSettingsDialog::onSizeChosen);
    // Typing a size that is a common one shows it as such; any other is "自定义".
    const auto typed = [this] {
        const int i = m_size->findData(QSize(int(m_width->value()), int(m_height->value())));
        // Blocking keeps this index change from reaching onSizeChosen. Picking 40×30 after 60×40
        // first sets width 40 (finding no 40×40, so "自定义"), then height 30 (finding 40×30).
        // Without the block the intermediate custom pick would feed back.
        const QSignalBlocker block(m_size);
        m_size->setCurrentIndex(i >= 0 ? i : m_size->count() - 1);
    };
    connect(m_width, &QDoubleSpinBox::valueChanged, this, typed);
    connect(m_height, &QDoubleSpinBox::valueChanged, this, typed);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("价签尺寸:"), m_size);
    form->addRow(QStringLiteral("宽:"), m_width);
    form->addRow(QStringLiteral("高:"), m_height);
    form->addRow(m_shopName);
    form->addRow(m_memberPrice);
    DialogButtons buttons(this);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addLayout(form);
    layoutBox->addLayout(buttons.row);
}

void TagSettingsDialog::onSizeChosen(int index)
{
    const QSize size = m_size->itemData(index).toSize();
    // An invalid QVariant converts to an invalid, empty QSize, which marks the custom entry.
    if (size.isEmpty())
        return;
    m_width->setValue(size.width());
    m_height->setValue(size.height());
}

TagLayout TagSettingsDialog::layout() const
{
    TagLayout l;
    l.widthMm = m_width->value();
    l.heightMm = m_height->value();
    l.showShopName = m_shopName->isChecked();
    l.showMemberPrice = m_memberPrice->isChecked();
    return l;
}

std::optional<TagLayout> TagSettingsDialog::choose(const TagLayout& layout, QWidget* parent)
{
    TagSettingsDialog dialog(layout, parent);
    // Anything but OK, including closing the window, discards the changes.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.layout();
}
