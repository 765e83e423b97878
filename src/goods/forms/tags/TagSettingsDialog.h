#pragma once

#include "goods/PriceTags.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

// "价签设置": the tag's size (a common label size or one typed in mm) and what it shows.
class TagSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TagSettingsDialog(const TagLayout& layout, QWidget* parent = nullptr);

    // The layout chosen, or nothing when cancelled.
    static std::optional<TagLayout> choose(const TagLayout& layout, QWidget* parent);
    TagLayout layout() const;

private:
    void onSizeChosen(int index);

    QComboBox* m_size;
    QDoubleSpinBox* m_width;
    QDoubleSpinBox* m_height;
    QCheckBox* m_shopName;
    QCheckBox* m_memberPrice;
};
